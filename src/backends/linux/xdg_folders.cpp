#include "src/backends/linux/xdg_folders.hpp"

#include <system_error>

namespace kandrel::linux_platform {

namespace {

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
    const bool roaming = folder == platform::KnownFolder::RoamingAppData;
    if (auto given =
            absolute_variable(environment, roaming ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME")) {
        return *given;
    }
    std::optional<std::filesystem::path> base = absolute_variable(environment, "HOME");
    if (!base && home && home->is_absolute()) {
        base = home;
    }
    if (!base) {
        return std::unexpected(platform::PlatformError{"the home folder is not known"});
    }
    return roaming ? *base / ".config" : *base / ".local" / "share";
}

std::filesystem::path runtime_folder(const EnvironmentLookup& environment) {
    if (auto given = absolute_variable(environment, "XDG_RUNTIME_DIR")) {
        return *given;
    }
    std::error_code error;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path{"/tmp"} : temporary;
}

}  // namespace kandrel::linux_platform
