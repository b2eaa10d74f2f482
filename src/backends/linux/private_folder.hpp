#pragma once

#include <sys/types.h>

#include <filesystem>

#include "src/platform/platform_error.hpp"

namespace kandrel::linux_platform {

// Makes the folder at `path` (mode 0700) when it is missing, then checks that it is one of
// `user`'s own that nobody else may enter: a real folder (a symbolic link there is refused, not
// followed), owned by `user`, with no access for group or others. A folder in a shared place
// (the temporary folder) that fails this may have been put there by someone else.
[[nodiscard]] platform::PlatformResult<void> claim_private_folder(const std::filesystem::path& path,
                                                                  uid_t user);

// Whether `path` names a folder (symbolic links followed) that `user` owns and may write in and
// that neither group nor others may write in.
[[nodiscard]] bool is_own_writable_folder(const std::filesystem::path& path, uid_t user);

}  // namespace kandrel::linux_platform
