#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

struct BrowserLaunch {
    std::filesystem::path executable;
    // None leaves the browser's own default profile.
    std::optional<std::filesystem::path> profile_folder;
    // The window's browser arguments, as one command-line text.
    std::string browser_arguments;
    // WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS, when set.
    std::optional<std::string> additional_arguments;
    bool headless{false};
};

// The browser's command line: the executable; the DevTools pipe (descriptors 3 and 4); the
// profile folder; no window of its own at start and no first-run or default-browser prompt
// (the web views make their windows); the window's arguments; the additional arguments; and
// headless mode when there is no display.
[[nodiscard]] std::vector<std::string> browser_command_line(const BrowserLaunch& launch);

}  // namespace kandrel::chromium
