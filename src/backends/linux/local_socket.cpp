/*
 * Builds addresses for local sockets and asks who is at the other end of one. local_socket_address
 * uses the path as it is when it fits, else opens the folder with O_PATH and reaches the socket
 * through /proc/self/fd, so the returned LocalSocketAddress must outlive every bind or connect
 * that uses it. check_own_socket looks at the file at a path without following links, and
 * peer_user asks the kernel for the user of a connected peer.
 */
#include "src/backends/linux/local_socket.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "src/backends/linux/system_error_text.hpp"

namespace kandrel::linux_platform {

namespace {

// The text is copied with its terminating NUL, so it fits only when shorter than sun_path; a text
// of exactly sizeof(sun_path) bytes is refused, and a refused copy leaves the address untouched.
bool copy_into(sockaddr_un& address, const std::string& text) {
    if (text.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

platform::PlatformResult<LocalSocketAddress> local_socket_address(
    const std::filesystem::path& path) {
    LocalSocketAddress result;
    result.address.sun_family = AF_UNIX;
    // On Linux native() is the path's own bytes, so a path of up to 107 bytes goes in unchanged
    // and no folder descriptor is kept.
    if (copy_into(result.address, path.native())) {
        return result;
    }
    const std::filesystem::path folder = path.parent_path();
    // O_PATH opens the folder only as a reference for the /proc name; the descriptor number is
    // what keeps the name short, e.g. descriptor 5 and name "a.sock" give
    // "/proc/self/fd/5/a.sock".
    result.folder.reset(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!result.folder) {
        return std::unexpected(
            platform::PlatformError{system_error_text("cannot open " + folder.string(), errno)});
    }
    const std::string short_path =
        "/proc/self/fd/" + std::to_string(result.folder.get()) + "/" + path.filename().string();
    if (!copy_into(result.address, short_path)) {
        return std::unexpected(
            platform::PlatformError{"the socket name of " + path.string() + " is too long"});
    }
    return result;
}

platform::PlatformResult<void> check_own_socket(const std::filesystem::path& path, uid_t user) {
    struct stat facts {};
    if (::lstat(path.c_str(), &facts) != 0) {
        return std::unexpected(
            platform::PlatformError{system_error_text("cannot reach " + path.string(), errno)});
    }
    if (!S_ISSOCK(facts.st_mode)) {
        return std::unexpected(platform::PlatformError{path.string() + " is not a socket"});
    }
    if (facts.st_uid != user) {
        return std::unexpected(platform::PlatformError{path.string() + " belongs to user " +
                                                       std::to_string(facts.st_uid)});
    }
    return {};
}

platform::PlatformResult<uid_t> peer_user(int fd) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        return std::unexpected(
            platform::PlatformError{system_error_text("cannot tell the peer's user", errno)});
    }
    return credentials.uid;
}

}  // namespace kandrel::linux_platform
