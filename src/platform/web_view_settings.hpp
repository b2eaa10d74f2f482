#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "context/window/color.hpp"
#include "context/window/window_options.hpp"

namespace kandrel::webview {

// The runtime version the environment is created for, at the least.
inline constexpr std::string_view target_browser_version = "143.0.3650.58";

// Everything a web view runs with apart from its address, profile folder and browser
// arguments: decided once from the window definition, applied by each backend as it stands.
// Fields of the definition that are not here never reach the web view.
struct WebViewSettings {
    // Every request's user agent and `navigator.userAgent`; none keeps the engine's own.
    std::optional<std::string> user_agent;
    // The default background colour (see default_background_color); none keeps the engine's.
    std::optional<window::Color> background_color;
    // The colour above is the transparent one; Windows 7 then gets no colour after creation.
    bool transparent{false};
    // Zoom by keyboard and mouse wheel, and pinch zoom.
    bool zoom{false};
    bool scripts{true};
    bool general_autofill{true};
    // Keyboard focus moves into the web view after the first navigation has started.
    bool focus{true};
    // The shell, not the engine, takes files dropped onto the window: the engine's own
    // handling of external drops is off, so a drop never navigates the page.
    bool shell_handles_drops{true};
    // Custom-scheme addresses use "https" rather than "http".
    bool https_scheme{false};
    // Private mode: no browsing data is kept.
    bool incognito{false};
    // Environment options.
    bool browser_extensions{false};
    window::ScrollBarStyle scroll_bar_style{window::ScrollBarStyle::Default};
    // Locale name of the user's default user-interface language; none leaves the engine's.
    std::optional<std::string> language;
    std::string target_version{target_browser_version};
    // The profile's preferred colour scheme follows the window's current theme: this one when
    // set, else the system's application theme.
    std::optional<window::Theme> theme;
    // A window without decorations gets the resize border overlay over its client area.
    bool resize_borders{false};

    // The same for every web view.
    static constexpr bool status_bar = false;
    static constexpr bool default_context_menus = true;
    static constexpr bool accelerator_keys = true;
    // Whatever the definition's `devtools` says: no shortcut, no menu entry.
    static constexpr bool devtools = false;
    static constexpr bool swipe_navigation = false;
    static constexpr bool non_client_region_support = true;
    static constexpr bool visible = true;

    friend bool operator==(const WebViewSettings&, const WebViewSettings&) = default;
};

}  // namespace kandrel::webview
