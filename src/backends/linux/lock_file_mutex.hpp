#pragma once

#include <filesystem>

#include "src/platform/platform_error.hpp"
#include "src/platform/single_instance.hpp"

namespace kandrel::linux_platform {

// The named mutex of the Linux build: an advisory lock (flock) on a file of that name. The
// file stays; the lock goes with the process, however it ends. A lock that someone else holds
// (another process, or an earlier creation in this one) means the mutex already existed; the
// object is made all the same, like the handle Windows returns then. A file there that is not
// a regular file of this user's own (a symbolic link included) is refused.
[[nodiscard]] platform::PlatformResult<platform::NamedMutexCreation> create_lock_file_mutex(
    const std::filesystem::path& file);

}  // namespace kandrel::linux_platform
