/*
 * Describes packaging settings as plain aggregates. BundleSettings nests the disk-image geometry
 * and a settings block for each target system, and each field keeps its default unless it is set;
 * build_app_context sets only icons.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kandrel::context {

// Packaging settings. Nothing in the running program reads them beyond `icons`; the rest keep
// the packager's defaults.
struct BundleSize {
    std::uint32_t width{0};
    std::uint32_t height{0};
};

struct BundlePosition {
    std::int32_t x{0};
    std::int32_t y{0};
};

struct DiskImageSettings {
    std::optional<std::string> background;
    // The disk-image window defaults to 660 by 400. The app sits at (180, 170) and the
    // applications folder at (480, 170), on the same row.
    BundleSize window_size{.width = 660, .height = 400};
    BundlePosition app_position{.x = 180, .y = 170};
    BundlePosition applications_folder_position{.x = 480, .y = 170};
};

struct LinuxPackageSettings {
    std::vector<std::string> depends;
    std::map<std::string, std::string> files;
    std::string rpm_release{"1"};
};

struct MacPackageSettings {
    std::vector<std::string> frameworks;
    // The minimum system versions are held as plain text and are not parsed here.
    std::string minimum_system_version{"10.13"};
    std::optional<std::string> signing_identity;
    DiskImageSettings disk_image;
};

struct MobilePackageSettings {
    std::string minimum_system_version{"14.0"};
    std::optional<std::string> development_team;
};

struct WindowsPackageSettings {
    std::optional<std::string> certificate_thumbprint;
    std::optional<std::string> timestamp_url;
    bool allow_downgrades{false};
};

struct BundleSettings {
    std::vector<std::string> icons;
    // Packaging is off unless it is set; the targets list stays empty by default.
    bool active{false};
    std::vector<std::string> targets;
    std::optional<std::string> publisher;
    std::optional<std::string> homepage;
    std::optional<std::string> copyright;
    std::optional<std::string> category;
    std::optional<std::string> short_description;
    std::optional<std::string> long_description;
    std::vector<std::string> resources;
    std::vector<std::string> external_binaries;
    std::map<std::string, std::string> file_associations;
    LinuxPackageSettings linux_package;
    MacPackageSettings mac_package;
    MobilePackageSettings mobile_package;
    WindowsPackageSettings windows_package;
};

}  // namespace kandrel::context
