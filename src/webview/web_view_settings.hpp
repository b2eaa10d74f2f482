#pragma once

#include <optional>
#include <string>

#include "context/window/color.hpp"
#include "context/window/window_definition.hpp"
#include "src/platform/web_view_settings.hpp"

namespace kandrel::webview {

// The settings of the window's web view; `language` comes from the system.
[[nodiscard]] WebViewSettings make_web_view_settings(const window::WindowDefinition& definition,
                                                     std::optional<std::string> language);

// The default background colour: all zero when the window is transparent (this wins);
// otherwise the given colour, opaque unless its alpha is 0; otherwise none. It goes into the
// controller options and again to the controller after creation.
[[nodiscard]] std::optional<window::Color> default_background_color(
    const window::WindowDefinition& definition);

// The colour set on the controller after creation. Windows 7 (system version 6.1) takes no
// transparency there: a given colour becomes opaque and the transparent one is not set.
[[nodiscard]] std::optional<window::Color> background_color_after_creation(
    const WebViewSettings& settings, bool windows_7);

}  // namespace kandrel::webview
