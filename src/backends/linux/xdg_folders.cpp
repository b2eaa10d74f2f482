/*
 * Finds the per-user configuration, data and runtime folders from environment variables, falling
 * back to the home folder or to a per-user folder under the temporary folder. Every variable goes
 * through absolute_variable, so an unset, empty or relative value counts as absent.
 */
#include "src/backends/linux/xdg_folders.hpp"

#include <string>

#include "src/backends/linux/private_folder.hpp"

namespace kandrel::linux_platform {

namespace {

// An empty value counts as unset, and a relative path is dropped rather than resolved against the
// working directory.
std::optional<std::filesystem::path> absolute_variable(const EnvironmentLookup& environment,
                                                       std::string_view name) {
    std::optional<std::string> value = environment(name);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    std::filesystem::path path{*value};
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    return path;
}

}  // namespace

platform::PlatformResult<std::filesystem::path> xdg_known_folder(
    platform::KnownFolder folder, const EnvironmentLookup& environment,
    const std::optional<std::filesystem::path>& home) {
    // Every folder other than RoamingAppData gets the data variable and .local/share.
    const bool roaming = folder == platform::KnownFolder::RoamingAppData;
    if (auto given =
            absolute_variable(environment, roaming ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME")) {
        return *given;
    }
    // $HOME wins over the `home` argument, which is used only when it is absolute.
    std::optional<std::filesystem::path> base = absolute_variable(environment, "HOME");
    if (!base && home && home->is_absolute()) {
        base = home;
    }
    if (!base) {
        return std::unexpected(platform::PlatformError{"the home folder is not known"});
    }
    return roaming ? *base / ".config" : *base / ".local" / "share";
}

platform::PlatformResult<std::filesystem::path> runtime_folder(const EnvironmentLookup& environment,
                                                               uid_t user) {
    if (auto given = absolute_variable(environment, "XDG_RUNTIME_DIR");
        given && is_own_writable_folder(*given, user)) {
        return *given;
    }
    const std::filesystem::path temporary =
        absolute_variable(environment, "TMPDIR").value_or(std::filesystem::path{"/tmp"});
    // For user 1000 with TMPDIR unset, this is /tmp/kandrel-1000.
    std::filesystem::path own = temporary / ("kandrel-" + std::to_string(user));
    // The folder is returned only if claim_private_folder accepts it; otherwise its error is
    // passed on as it is.
    if (auto claimed = claim_private_folder(own, user); !claimed) {
        return std::unexpected(std::move(claimed.error()));
    }
    return own;
}

}  // namespace kandrel::linux_platform
