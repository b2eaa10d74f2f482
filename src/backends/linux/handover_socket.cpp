#include "src/backends/linux/handover_socket.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "src/backends/linux/runtime_file.hpp"
#include "src/backends/linux/system_error_text.hpp"
#include "src/backends/linux/unique_fd.hpp"

namespace kandrel::linux_platform {

namespace {

using Clock = std::chrono::steady_clock;

// A connection that is not finished within this is given up by the receiver.
constexpr std::chrono::milliseconds receive_bound{5000};

std::optional<sockaddr_un> socket_address(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.size() >= sizeof(address.sun_path)) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

int remaining_ms(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool wait_ready(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, remaining_ms(deadline));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

bool write_all(int fd, std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        if (!wait_ready(fd, POLLOUT, deadline)) {
            return false;
        }
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(sent));
    }
    return true;
}

bool read_all(int fd, std::span<std::uint8_t> bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        if (!wait_ready(fd, POLLIN, deadline)) {
            return false;
        }
        const ssize_t got = ::recv(fd, bytes.data(), bytes.size(), 0);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(got));
    }
    return true;
}

UniqueFd connect_to(const std::filesystem::path& path) {
    const auto address = socket_address(path);
    if (!address) {
        return {};
    }
    UniqueFd fd{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (!fd) {
        return {};
    }
    // A unix socket connects at once or not at all.
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
        return {};
    }
    return fd;
}

void put_u64(std::uint8_t* out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint64_t get_u64(const std::uint8_t* in) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | in[i];
    }
    return value;
}

// One delivery waiting for the event-loop thread.
struct Delivery {
    std::mutex mutex;
    std::condition_variable done_changed;
    bool done{false};

    void finish() {
        std::lock_guard lock{mutex};
        done = true;
        done_changed.notify_all();
    }
};

// Marks its delivery done when it goes, run or not: a task that a closing loop destroys unrun
// must not leave the listener waiting.
struct Completion {
    std::shared_ptr<Delivery> delivery;

    explicit Completion(std::shared_ptr<Delivery> d) : delivery{std::move(d)} {}
    Completion(Completion&&) noexcept = default;
    Completion& operator=(Completion&&) = delete;
    Completion(const Completion&) = delete;
    Completion& operator=(const Completion&) = delete;
    ~Completion() {
        if (delivery) {
            delivery->finish();
        }
    }
};

class HandoverListener final : public platform::HandoverWindow {
  public:
    HandoverListener(std::filesystem::path path, UniqueFd socket, PipeEnds wake,
                     platform::HandoverReceiver receiver, std::shared_ptr<TaskQueue> loop)
        : path_{std::move(path)},
          socket_{std::move(socket)},
          wake_{std::move(wake)},
          receiver_{std::make_shared<platform::HandoverReceiver>(std::move(receiver))},
          loop_{std::move(loop)} {
        thread_ = std::thread{[this] { serve(); }};
    }

    ~HandoverListener() override {
        {
            std::lock_guard lock{mutex_};
            stopping_ = true;
            if (current_) {
                current_->finish();
            }
        }
        const std::uint8_t byte = 1;
        (void)!::write(wake_.write_end.get(), &byte, 1);
        thread_.join();
        ::unlink(path_.c_str());
    }

  private:
    bool stopping() {
        std::lock_guard lock{mutex_};
        return stopping_;
    }

    void serve() {
        while (!stopping()) {
            std::array<pollfd, 2> entries{pollfd{socket_.get(), POLLIN, 0},
                                          pollfd{wake_.read_end.get(), POLLIN, 0}};
            if (::poll(entries.data(), entries.size(), -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            if (entries[1].revents != 0) {
                return;
            }
            UniqueFd connection{
                ::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)};
            if (connection) {
                handle(connection.get());
            }
        }
    }

    void handle(int fd) {
        const Clock::time_point deadline = Clock::now() + receive_bound;
        std::array<std::uint8_t, 16> header{};
        if (!read_all(fd, header, deadline)) {
            return;  // a probe of handover_socket_answers, or a sender that gave up
        }
        const std::uint64_t tag = get_u64(header.data());
        const std::uint64_t length = get_u64(header.data() + 8);
        if (length > max_handover_payload) {
            return;
        }
        std::vector<std::uint8_t> payload(static_cast<std::size_t>(length));
        if (!read_all(fd, payload, deadline)) {
            return;
        }
        auto delivery = std::make_shared<Delivery>();
        {
            std::lock_guard lock{mutex_};
            if (stopping_) {
                return;
            }
            current_ = delivery;
        }
        // post() destroys the task, and so finishes the delivery, when the loop takes no more.
        (void)loop_->post([receiver = receiver_, completion = Completion{delivery}, tag,
                           payload = std::move(payload)] { (*receiver)(tag, payload); });
        {
            std::unique_lock lock{delivery->mutex};
            delivery->done_changed.wait(lock, [&] { return delivery->done; });
        }
        {
            std::lock_guard lock{mutex_};
            current_.reset();
        }
        const std::uint8_t handled = 1;
        (void)write_all(fd, {&handled, 1}, Clock::now() + receive_bound);
    }

    std::filesystem::path path_;
    UniqueFd socket_;
    PipeEnds wake_;
    std::shared_ptr<platform::HandoverReceiver> receiver_;
    std::shared_ptr<TaskQueue> loop_;
    std::mutex mutex_;
    bool stopping_{false};
    std::shared_ptr<Delivery> current_;
    std::thread thread_;
};

}  // namespace

std::filesystem::path handover_socket_path(const std::filesystem::path& folder,
                                           std::string_view class_name, std::string_view title) {
    std::string name{class_name};
    name += "--";
    name += title;
    return runtime_file(folder, name, ".sock");
}

bool handover_socket_answers(const std::filesystem::path& path) {
    return static_cast<bool>(connect_to(path));
}

bool send_handover_message(const std::filesystem::path& path, std::uint64_t tag,
                           std::span<const std::uint8_t> payload,
                           std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    UniqueFd fd = connect_to(path);
    if (!fd) {
        return false;
    }
    std::array<std::uint8_t, 16> header{};
    put_u64(header.data(), tag);
    put_u64(header.data() + 8, payload.size());
    if (!write_all(fd.get(), header, deadline) || !write_all(fd.get(), payload, deadline)) {
        return false;
    }
    std::array<std::uint8_t, 1> answer{};
    return read_all(fd.get(), answer, deadline);
}

platform::PlatformResult<std::unique_ptr<platform::HandoverWindow>> listen_for_handover(
    const std::filesystem::path& path, platform::HandoverReceiver receiver,
    std::shared_ptr<TaskQueue> loop) {
    const auto address = socket_address(path);
    if (!address) {
        return std::unexpected(platform::PlatformError{"the socket path is too long"});
    }
    if (!loop) {
        return std::unexpected(platform::PlatformError{"no event loop to deliver to"});
    }
    UniqueFd socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (!socket) {
        return std::unexpected(platform::PlatformError{system_error_text("socket", errno)});
    }
    ::unlink(path.c_str());
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 ||
        ::listen(socket.get(), 16) != 0) {
        return std::unexpected(
            platform::PlatformError{system_error_text("cannot listen at " + path.string(), errno)});
    }
    std::array<int, 2> ends{-1, -1};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        ::unlink(path.c_str());
        return std::unexpected(platform::PlatformError{system_error_text("pipe", errno)});
    }
    PipeEnds wake{UniqueFd{ends[0]}, UniqueFd{ends[1]}};
    return std::make_unique<HandoverListener>(path, std::move(socket), std::move(wake),
                                              std::move(receiver), std::move(loop));
}

}  // namespace kandrel::linux_platform
