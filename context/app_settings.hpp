/*
 * Holds the application-level settings: window definitions, security settings, an optional tray
 * icon and three flags. The global API is on by default and the other two flags are off.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "context/security_settings.hpp"
#include "context/window/window_definition.hpp"

namespace kandrel::context {

// An icon in the system tray.
struct TrayIconSettings {
    std::optional<std::string> id;
    std::string icon_path;
    bool icon_as_template{false};
    std::optional<std::string> tooltip;
};

struct AppSettings {
    std::vector<window::WindowDefinition> windows{};
    SecuritySettings security{};
    std::optional<TrayIconSettings> tray_icon{};
    bool private_platform_api{false};
    bool with_global_api{true};
    bool toolkit_app_id{false};
};

}  // namespace kandrel::context
