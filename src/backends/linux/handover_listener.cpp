#include "src/backends/linux/handover_listener.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "src/backends/linux/handover_socket.hpp"
#include "src/backends/linux/local_socket.hpp"
#include "src/backends/linux/system_error_text.hpp"

namespace kandrel::linux_platform {

namespace {

// Connections beyond this wait in the socket's backlog until one of these is done.
constexpr std::size_t max_connections = 32;
// Payload bytes are kept as they come, so a declared length costs nothing until it is sent.
constexpr std::size_t read_chunk = 64 * 1024;

// What the listener shares with the deliveries it has posted, which may outlive it: the
// deliveries finished since it last looked, and the pipe that wakes it for them and for its end.
struct Wakeups {
    std::mutex mutex;
    std::vector<std::uint64_t> delivered;
    bool stopping{false};
    UniqueFd read_end;
    UniqueFd write_end;

    // Both ends are non-blocking: a full pipe wakes the listener all the same.
    void wake() const {
        const std::uint8_t byte = 1;
        (void)!::write(write_end.get(), &byte, 1);
    }

    void finished(std::uint64_t id) {
        std::lock_guard lock{mutex};
        if (!stopping) {
            delivered.push_back(id);
            wake();
        }
    }
};

// Reports its delivery finished when it goes, run or not: a task that a closing loop destroys
// unrun must not leave its sender waiting.
struct DeliveryDone {
    std::shared_ptr<Wakeups> wakeups;
    std::uint64_t id;

    DeliveryDone(std::shared_ptr<Wakeups> w, std::uint64_t i) : wakeups{std::move(w)}, id{i} {}
    DeliveryDone(DeliveryDone&&) noexcept = default;
    DeliveryDone& operator=(DeliveryDone&&) = delete;
    DeliveryDone(const DeliveryDone&) = delete;
    DeliveryDone& operator=(const DeliveryDone&) = delete;
    ~DeliveryDone() {
        if (wakeups) {
            wakeups->finished(id);
        }
    }
};

struct Connection {
    UniqueFd fd;
    Clock::time_point deadline;
    std::array<std::uint8_t, handover_header_size> header{};
    std::size_t header_read{0};
    std::uint64_t length{0};
    std::vector<std::uint8_t> payload;
    // Posted to the loop; waits for its answer, without a deadline of its own (the sender
    // bounds its wait).
    bool delivering{false};

    [[nodiscard]] bool complete() const {
        return header_read == header.size() && payload.size() == length;
    }
};

enum class ReadOutcome { more, complete, drop };

// Reads what has arrived on the connection.
ReadOutcome read_some(Connection& connection) {
    std::array<std::uint8_t, read_chunk> chunk{};
    for (;;) {
        std::span<std::uint8_t> into;
        if (connection.header_read < connection.header.size()) {
            into = std::span{connection.header}.subspan(connection.header_read);
        } else {
            into = std::span{chunk}.first(static_cast<std::size_t>(std::min<std::uint64_t>(
                chunk.size(), connection.length - connection.payload.size())));
        }
        if (into.empty()) {
            return ReadOutcome::complete;
        }
        const ssize_t got = ::recv(connection.fd.get(), into.data(), into.size(), 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return ReadOutcome::more;
        }
        if (got <= 0) {
            // A probe, or a sender that gave up.
            return ReadOutcome::drop;
        }
        const auto count = static_cast<std::size_t>(got);
        if (connection.header_read < connection.header.size()) {
            connection.header_read += count;
            if (connection.header_read == connection.header.size()) {
                connection.length =
                    read_u64_le(std::span<const std::uint8_t, 8>{connection.header.data() + 8, 8});
                if (connection.length > max_handover_payload) {
                    return ReadOutcome::drop;
                }
            }
        } else {
            connection.payload.insert(connection.payload.end(), chunk.begin(),
                                      chunk.begin() + static_cast<std::ptrdiff_t>(count));
        }
        if (connection.complete()) {
            return ReadOutcome::complete;
        }
    }
}

class HandoverListener final : public platform::HandoverWindow {
  public:
    HandoverListener(SocketFile file, UniqueFd socket, std::shared_ptr<Wakeups> wakeups,
                     platform::HandoverReceiver receiver, std::shared_ptr<TaskQueue> loop)
        : file_{std::move(file)},
          socket_{std::move(socket)},
          wakeups_{std::move(wakeups)},
          receiver_{std::make_shared<platform::HandoverReceiver>(std::move(receiver))},
          loop_{std::move(loop)},
          user_{::geteuid()} {
        thread_ = std::thread{[this] { serve(); }};
    }

    ~HandoverListener() override {
        {
            std::lock_guard lock{wakeups_->mutex};
            wakeups_->stopping = true;
        }
        wakeups_->wake();
        thread_.join();
        // A start after this instance released its mutex may have put its own socket here.
        struct stat facts {};
        if (::lstat(file_.path.c_str(), &facts) == 0 && facts.st_dev == file_.device &&
            facts.st_ino == file_.inode) {
            ::unlink(file_.path.c_str());
        }
    }

  private:
    void serve() {
        for (;;) {
            std::vector<pollfd> entries{pollfd{wakeups_->read_end.get(), POLLIN, 0}};
            const bool accepting = connections_.size() < max_connections;
            if (accepting) {
                entries.push_back(pollfd{socket_.get(), POLLIN, 0});
            }
            std::vector<std::uint64_t> polled;
            std::optional<Clock::time_point> first_deadline;
            for (const auto& [id, connection] : connections_) {
                if (!connection.delivering) {
                    entries.push_back(pollfd{connection.fd.get(), POLLIN, 0});
                    polled.push_back(id);
                    first_deadline =
                        std::min(first_deadline.value_or(connection.deadline), connection.deadline);
                }
            }
            int timeout = -1;
            if (first_deadline) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(*first_deadline - Clock::now());
                timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(
                    0, std::min<std::chrono::milliseconds::rep>(left.count(), 1 << 30)));
            }
            if (::poll(entries.data(), entries.size(), timeout) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            if (entries[0].revents != 0 && !take_wakeups()) {
                return;
            }
            std::size_t next = 1;
            if (accepting && entries[next++].revents != 0) {
                accept_waiting();
            }
            for (const std::uint64_t id : polled) {
                if (entries[next++].revents != 0) {
                    serve_connection(id);
                }
            }
            drop_overdue();
        }
    }

    // Answers the deliveries that have finished. False once the listener is to end.
    bool take_wakeups() {
        std::array<std::uint8_t, 64> drained{};
        while (::read(wakeups_->read_end.get(), drained.data(), drained.size()) > 0) {
        }
        std::vector<std::uint64_t> delivered;
        {
            std::lock_guard lock{wakeups_->mutex};
            if (wakeups_->stopping) {
                return false;
            }
            delivered.swap(wakeups_->delivered);
        }
        for (const std::uint64_t id : delivered) {
            if (auto found = connections_.find(id); found != connections_.end()) {
                // One byte always fits a fresh connection's buffer; a sender gone by now
                // misses nothing.
                const std::uint8_t handled = 1;
                (void)::send(found->second.fd.get(), &handled, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                connections_.erase(found);
            }
        }
        return true;
    }

    void accept_waiting() {
        while (connections_.size() < max_connections) {
            UniqueFd fd{::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)};
            if (!fd) {
                if (errno == EINTR || errno == ECONNABORTED) {
                    continue;
                }
                return;
            }
            // Only this user's own starts hand over here.
            if (const auto peer = peer_user(fd.get()); !peer || *peer != user_) {
                continue;
            }
            Connection connection;
            connection.fd = std::move(fd);
            connection.deadline = Clock::now() + handover_receive_bound;
            connections_.emplace(next_id_++, std::move(connection));
        }
    }

    void serve_connection(std::uint64_t id) {
        auto found = connections_.find(id);
        Connection& connection = found->second;
        switch (read_some(connection)) {
            case ReadOutcome::more:
                return;
            case ReadOutcome::drop:
                connections_.erase(found);
                return;
            case ReadOutcome::complete:
                break;
        }
        connection.delivering = true;
        const std::uint64_t tag =
            read_u64_le(std::span<const std::uint8_t, 8>{connection.header.data(), 8});
        // post() destroys the task, and so finishes the delivery, when the loop takes no more.
        (void)loop_->post([receiver = receiver_, done = DeliveryDone{wakeups_, id}, tag,
                           payload = std::move(connection.payload)] { (*receiver)(tag, payload); });
    }

    void drop_overdue() {
        const auto now = Clock::now();
        std::erase_if(connections_, [&](const auto& entry) {
            return !entry.second.delivering && entry.second.deadline <= now;
        });
    }

    SocketFile file_;
    UniqueFd socket_;
    std::shared_ptr<Wakeups> wakeups_;
    std::shared_ptr<platform::HandoverReceiver> receiver_;
    std::shared_ptr<TaskQueue> loop_;
    uid_t user_;
    // Listener thread only.
    std::map<std::uint64_t, Connection> connections_;
    std::uint64_t next_id_{1};
    std::thread thread_;
};

}  // namespace

platform::PlatformResult<std::unique_ptr<platform::HandoverWindow>> start_handover_listener(
    SocketFile file, UniqueFd socket, platform::HandoverReceiver receiver,
    std::shared_ptr<TaskQueue> loop) {
    std::array<int, 2> ends{-1, -1};
    if (::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        ::unlink(file.path.c_str());
        return std::unexpected(platform::PlatformError{system_error_text("pipe", error)});
    }
    auto wakeups = std::make_shared<Wakeups>();
    wakeups->read_end.reset(ends[0]);
    wakeups->write_end.reset(ends[1]);
    return std::make_unique<HandoverListener>(std::move(file), std::move(socket),
                                              std::move(wakeups), std::move(receiver),
                                              std::move(loop));
}

}  // namespace kandrel::linux_platform
