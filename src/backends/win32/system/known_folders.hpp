#pragma once

#include "src/platform/path.hpp"
#include "src/platform/platform_error.hpp"
#include "src/platform/services.hpp"

namespace kandrel::win32 {

// FOLDERID_LocalAppData or FOLDERID_RoamingAppData through SHGetKnownFolderPath, asked for with
// no flags and no user token.
[[nodiscard]] platform::PlatformResult<platform::Path> known_folder_path(
    platform::KnownFolder folder);

}  // namespace kandrel::win32
