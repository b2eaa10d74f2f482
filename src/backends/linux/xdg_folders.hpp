#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "src/platform/platform_error.hpp"
#include "src/platform/services.hpp"

namespace kandrel::linux_platform {

// Reads one environment variable; nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The Linux stand-ins of the Windows known folders, by the XDG base-directory rules: roaming
// application data is $XDG_CONFIG_HOME, local application data $XDG_DATA_HOME; a variable that
// is unset, empty or not an absolute path gives way to ~/.config and ~/.local/share. `home` is
// the user's home folder when $HOME does not name one.
[[nodiscard]] platform::PlatformResult<std::filesystem::path> xdg_known_folder(
    platform::KnownFolder folder, const EnvironmentLookup& environment,
    const std::optional<std::filesystem::path>& home);

// Where `user`'s single-instance files live: $XDG_RUNTIME_DIR when it names a folder of the
// user's own that only the user may write in; else the folder "kandrel-<user id>" in the
// temporary folder ($TMPDIR when absolute, else /tmp), made 0700 when missing and refused when
// it is not the user's own private folder (claim_private_folder): anyone may create names
// there first.
[[nodiscard]] platform::PlatformResult<std::filesystem::path> runtime_folder(
    const EnvironmentLookup& environment, uid_t user);

}  // namespace kandrel::linux_platform
