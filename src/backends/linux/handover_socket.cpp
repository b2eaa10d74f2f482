/*
 * Implements both ends of the hand-over socket: the sending side connects, writes one framed
 * message and waits for the one-byte answer, and the listening side binds the path and passes the
 * socket to start_handover_listener. Each client exchange works against one deadline fixed at its
 * start, which remaining_ms turns into poll timeouts, so connecting, writing and reading together
 * stay within the caller's timeout. connect_to_instance checks the socket file's owner before
 * connecting and the peer's credentials after, so only a listener of the same effective user is
 * reached. The header is built byte by byte in little-endian order whatever the host's order, and
 * read_u64_le reads it back.
 */
#include "src/backends/linux/handover_socket.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "src/backends/linux/handover_listener.hpp"
#include "src/backends/linux/local_socket.hpp"
#include "src/backends/linux/runtime_file.hpp"
#include "src/backends/linux/system_error_text.hpp"
#include "src/backends/linux/unique_fd.hpp"

namespace kandrel::linux_platform {

namespace {

// Milliseconds left for poll, floored at 0 so that a passed deadline polls without waiting, and
// capped at 2^30 so that a far deadline still fits in an int.
int remaining_ms(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool wait_ready(int fd, short events, Clock::time_point deadline) {
    // Only EINTR retries, and it recomputes the time still left, so signals cannot stretch the
    // wait past the deadline; a timeout (0) or any other poll error gives false.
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

// The socket is non-blocking, so each send is preceded by a wait for writability; a partial send
// shrinks the span by the count sent. MSG_NOSIGNAL makes a closed peer show up as an error from
// send rather than as SIGPIPE.
bool write_all(int fd, std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        if (!wait_ready(fd, POLLOUT, deadline)) {
            return false;
        }
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            // EAGAIN can still follow a ready poll; the loop goes back to waiting under the same
            // deadline.
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(sent));
    }
    return true;
}

// Mirrors write_all for receiving; a recv of 0 means the peer closed before every byte came, which
// counts as failure.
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

// A connection to the instance listening at `path`, when the socket and its listener are this
// user's own.
platform::PlatformResult<UniqueFd> connect_to_instance(const std::filesystem::path& path) {
    // The effective user is the one both the socket file's owner and the peer process must match.
    const uid_t user = ::geteuid();
    if (auto own = check_own_socket(path, user); !own) {
        return std::unexpected(std::move(own.error()));
    }
    auto address = local_socket_address(path);
    if (!address) {
        return std::unexpected(std::move(address.error()));
    }
    // Non-blocking, so that every later read and write is bounded by wait_ready's deadline.
    UniqueFd fd{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (!fd) {
        return std::unexpected(platform::PlatformError{system_error_text("socket", errno)});
    }
    // A unix socket connects at once or not at all.
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address->address),
                  sizeof(address->address)) != 0) {
        return std::unexpected(platform::PlatformError{
            system_error_text("cannot connect to " + path.string(), errno)});
    }
    // The file's owner alone does not show who is listening, so the credentials of the connected
    // process are checked as well.
    auto peer = peer_user(fd.get());
    if (!peer) {
        return std::unexpected(std::move(peer.error()));
    }
    if (*peer != user) {
        return std::unexpected(platform::PlatformError{"the listener at " + path.string() +
                                                       " runs as user " + std::to_string(*peer)});
    }
    return fd;
}

}  // namespace

// Bytes 0 to 7 hold the tag and bytes 8 to 15 the length, least significant byte first: a length
// of 300 (0x12C) gives header[8] = 0x2C, header[9] = 0x01 and zeros after.
std::array<std::uint8_t, handover_header_size> handover_header(std::uint64_t tag,
                                                               std::uint64_t length) {
    std::array<std::uint8_t, handover_header_size> header{};
    for (std::size_t i = 0; i < 8; ++i) {
        header[i] = static_cast<std::uint8_t>(tag >> (8 * i));
        header[8 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    return header;
}

std::uint64_t read_u64_le(std::span<const std::uint8_t, 8> bytes) {
    std::uint64_t value = 0;
    // Walks from the last byte to the first, shifting left each step, so bytes[0] ends up lowest:
    // {0x2C, 0x01, 0, ...} gives 0x12C, i.e. 300.
    for (std::size_t i = 8; i-- > 0;) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

std::filesystem::path handover_socket_path(const std::filesystem::path& folder,
                                           std::string_view class_name, std::string_view title) {
    // The file name is "<class>--<title>", given to runtime_file with the ".sock" suffix.
    std::string name{class_name};
    name += "--";
    name += title;
    return runtime_file(folder, name, ".sock");
}

platform::PlatformResult<void> probe_handover_socket(const std::filesystem::path& path) {
    // Only whether connect_to_instance succeeds matters; the connection is not used further.
    auto fd = connect_to_instance(path);
    if (!fd) {
        return std::unexpected(std::move(fd.error()));
    }
    return {};
}

bool send_handover_message(const std::filesystem::path& path, std::uint64_t tag,
                           std::span<const std::uint8_t> payload,
                           std::chrono::milliseconds timeout) {
    // The deadline is fixed before connecting, so the connection, both writes and the answer all
    // share the one timeout.
    const Clock::time_point deadline = Clock::now() + timeout;
    auto fd = connect_to_instance(path);
    if (!fd) {
        return false;
    }
    const auto header = handover_header(tag, payload.size());
    // Header first, then the payload, on the same connection; an empty payload writes nothing
    // after the header.
    if (!write_all(fd->get(), header, deadline) || !write_all(fd->get(), payload, deadline)) {
        return false;
    }
    // The answer byte's value is not examined: its arrival alone means the message was handled.
    std::array<std::uint8_t, 1> answer{};
    return read_all(fd->get(), answer, deadline);
}

platform::PlatformResult<std::unique_ptr<platform::HandoverWindow>> listen_for_handover(
    const std::filesystem::path& path, platform::HandoverReceiver receiver,
    std::shared_ptr<TaskQueue> loop) {
    // Without a loop no message could be delivered, so listening is refused up front.
    if (!loop) {
        return std::unexpected(platform::PlatformError{"no event loop to deliver to"});
    }
    // lstat does not follow a symbolic link, so whatever sits at the path is judged itself.
    struct stat facts {};
    if (::lstat(path.c_str(), &facts) == 0) {
        // Left by an instance that ended without its clean-up; anything else is not ours to
        // remove.
        if (auto own = check_own_socket(path, ::geteuid()); !own) {
            return std::unexpected(std::move(own.error()));
        }
        ::unlink(path.c_str());
    } else if (errno != ENOENT) {
        // Any failure other than the path being absent stops the setup rather than binding
        // blindly.
        return std::unexpected(
            platform::PlatformError{system_error_text("cannot read " + path.string(), errno)});
    }
    auto address = local_socket_address(path);
    if (!address) {
        return std::unexpected(std::move(address.error()));
    }
    UniqueFd socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (!socket) {
        return std::unexpected(platform::PlatformError{system_error_text("socket", errno)});
    }
    // The second lstat records the device and inode of the file bind just made, so that the
    // listener can later tell its own socket from one another instance has put at the path. The
    // backlog is 64 pending connections.
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address->address),
               sizeof(address->address)) != 0 ||
        ::listen(socket.get(), 64) != 0 || ::lstat(path.c_str(), &facts) != 0) {
        return std::unexpected(
            platform::PlatformError{system_error_text("cannot listen at " + path.string(), errno)});
    }
    return start_handover_listener(SocketFile{path, facts.st_dev, facts.st_ino}, std::move(socket),
                                   std::move(receiver), std::move(loop));
}

}  // namespace kandrel::linux_platform
