#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/geometry.hpp"

namespace kandrel::chromium {

// Reads one environment variable; nothing when it is unset or not text.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The variables of the web engine's loader that the stand-in reads.
inline constexpr std::string_view browser_folder_variable = "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";
inline constexpr std::string_view additional_arguments_variable =
    "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS";

// The browser to start: in the folder that WEBVIEW2_BROWSER_EXECUTABLE_FOLDER names when it is
// set (and nowhere else then), else `chromium` on PATH. Nothing when there is none: the
// runtime is missing.
[[nodiscard]] std::optional<std::filesystem::path> locate_browser(
    const EnvironmentLookup& environment);

// Whether a desktop is there to show a browser window on.
[[nodiscard]] bool display_available(const EnvironmentLookup& environment);

// The blank document an app window opens with at start; its web view takes the window over
// before the first navigation. The browser opens no app window on about:blank.
inline constexpr std::string_view app_window_start_address = "data:text/html,";

// Features the shell turns off: a sandboxed frame of an opaque origin (a srcdoc frame) would
// otherwise run in a process of its own whose first document starts before any DevTools session
// can set it up; in its parent's process it starts with the parent's page scripts and request
// filters.
inline constexpr std::string_view shell_disabled_features = "IsolateSandboxedIframes";
inline constexpr std::string_view disable_features_switch = "--disable-features=";

// The one window a headed browser opens at start: an app window (no tab strip, address bar or
// toolbar) of the web view's size, and where it asks to be, if anywhere.
struct AppWindowLaunch {
    platform::PhysicalSize size;
    std::optional<platform::PhysicalPosition> position;
};

struct BrowserLaunch {
    std::filesystem::path executable;
    // None leaves the browser's own default profile.
    std::optional<std::filesystem::path> profile_folder;
    // The window's browser arguments, as one command-line text.
    std::string browser_arguments;
    // WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS, when set.
    std::optional<std::string> additional_arguments;
    bool headless{false};
    // None: the browser opens no window of its own at start.
    std::optional<AppWindowLaunch> app_window;
};

// The browser's command line: the executable; the DevTools pipe (descriptors 3 and 4); the
// profile folder; the app window at start, with its size and position and without the bubble
// that offers to restore pages after a crash, or else no window of its own (the web views
// make their windows); no first-run or default-browser prompt; the features the shell turns
// off, together with those the window's and the additional arguments turn off; the rest of the
// window's arguments; the rest of the additional arguments; and headless mode when there is no
// display.
[[nodiscard]] std::vector<std::string> browser_command_line(const BrowserLaunch& launch);

}  // namespace kandrel::chromium
