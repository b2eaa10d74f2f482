/*
 * Works out how the browser starts from environment lookups: locate_browser picks the executable,
 * display_available decides between headed and headless, and browser_command_line turns a
 * BrowserLaunch into the argument vector, splitting the given argument texts with split_arguments
 * and folding every disable-features switch into one. All three read the environment only through
 * the lookup passed in, so callers choose its source.
 */
#include "src/backends/chromium/browser_launch.hpp"

#include "src/backends/chromium/argument_split.hpp"
#include "src/backends/linux/child_process.hpp"

namespace kandrel::chromium {

namespace {

// An unset variable and one set to empty text both count as absent.
bool nonempty(const EnvironmentLookup& environment, std::string_view name) {
    const auto value = environment(name);
    return value && !value->empty();
}

}  // namespace

std::optional<std::filesystem::path> locate_browser(const EnvironmentLookup& environment) {
    // Once the folder variable is set, PATH is never searched: if neither name is executable in
    // that folder, the result is none.
    if (auto folder = environment(browser_folder_variable)) {
        for (std::string_view name : {"chromium", "chrome"}) {
            std::filesystem::path candidate = std::filesystem::path{*folder} / name;
            if (linux_platform::is_executable_file(candidate)) {
                return candidate;
            }
        }
        return std::nullopt;
    }
    // An unset PATH falls back to a fixed list of system folders.
    const std::string search_path = environment("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    return linux_platform::find_on_path("chromium", search_path);
}

bool display_available(const EnvironmentLookup& environment) {
    return nonempty(environment, "DISPLAY") || nonempty(environment, "WAYLAND_DISPLAY");
}

std::vector<std::string> browser_command_line(const BrowserLaunch& launch) {
    std::vector<std::string> line{launch.executable.string(), "--remote-debugging-pipe"};
    if (launch.profile_folder) {
        line.push_back("--user-data-dir=" + launch.profile_folder->string());
    }
    if (launch.app_window) {
        const AppWindowLaunch& window = *launch.app_window;
        line.push_back("--app=" + std::string{app_window_start_address});
        line.push_back("--window-size=" + std::to_string(window.size.width) + "," +
                       std::to_string(window.size.height));
        if (window.position) {
            line.push_back("--window-position=" + std::to_string(window.position->x) + "," +
                           std::to_string(window.position->y));
        }
        line.emplace_back("--hide-crash-restore-bubble");
    } else {
        line.emplace_back("--no-startup-window");
    }
    line.emplace_back("--no-first-run");
    line.emplace_back("--no-default-browser-check");
    // The window's arguments come before the additional ones, and that order carries into the line
    // after the merged switch.
    std::vector<std::string> given = split_arguments(launch.browser_arguments);
    if (launch.additional_arguments) {
        for (std::string& argument : split_arguments(*launch.additional_arguments)) {
            given.push_back(std::move(argument));
        }
    }
    // The browser heeds only the last list of disabled features: ours and every given one go
    // into one.
    std::string disabled{shell_disabled_features};
    std::vector<std::string> others;
    // With window arguments `--disable-features=A --x` and additional `--disable-features=B`, the
    // line gets `--disable-features=IsolateSandboxedIframes,A,B` and then `--x`; a bare
    // `--disable-features=` adds nothing.
    for (std::string& argument : given) {
        if (argument.starts_with(disable_features_switch)) {
            const std::string_view features =
                std::string_view{argument}.substr(disable_features_switch.size());
            if (!features.empty()) {
                disabled.append(",").append(features);
            }
        } else {
            others.push_back(std::move(argument));
        }
    }
    line.push_back(std::string{disable_features_switch} + disabled);
    for (std::string& argument : others) {
        line.push_back(std::move(argument));
    }
    // Headless mode goes last, after every given argument.
    if (launch.headless) {
        line.emplace_back("--headless=new");
    }
    return line;
}

}  // namespace kandrel::chromium
