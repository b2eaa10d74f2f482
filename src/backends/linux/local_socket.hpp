#pragma once

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <filesystem>

#include "src/backends/linux/unique_fd.hpp"
#include "src/platform/platform_error.hpp"

namespace kandrel::linux_platform {

// The address of a local (unix) socket at any path: the path itself when it fits an address
// (107 bytes), else the same file reached through a descriptor of its folder
// ("/proc/self/fd/<n>/<name>"), which `folder` keeps open while the address is used.
struct LocalSocketAddress {
    sockaddr_un address{};
    UniqueFd folder;
};
[[nodiscard]] platform::PlatformResult<LocalSocketAddress> local_socket_address(
    const std::filesystem::path& path);

// Checks that the file at `path` (not followed when it is a symbolic link) is a socket that
// `user` owns.
[[nodiscard]] platform::PlatformResult<void> check_own_socket(const std::filesystem::path& path,
                                                              uid_t user);

// The user that the peer of a connected local socket runs as (SO_PEERCRED: for a listener, the
// user that called listen).
[[nodiscard]] platform::PlatformResult<uid_t> peer_user(int fd);

}  // namespace kandrel::linux_platform
