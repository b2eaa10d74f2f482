/*
 * Makes sure the browser profile's Default/Preferences file holds four boolean settings, all
 * false, and keeps every other value in it. An existing file is read whole and must parse as a
 * JSON object; a missing file starts from an empty object. The result is written to a side file
 * and renamed over Preferences. Each failure returns a PlatformError naming the file and the
 * reason.
 */
#include "src/backends/chromium/app_window_preferences.hpp"

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "support/json/value.hpp"

namespace kandrel::chromium {

namespace {

// One boolean written as preferences[section][key].
struct PreferenceSetting {
    std::string_view section;
    std::string_view key;
    bool value;
};

constexpr std::array<PreferenceSetting, 4> app_window_settings{{
    {"browser", "custom_chrome_frame", false},
    {"translate", "enabled", false},
    {"signin", "allowed", false},
    // The browser copies this one over the one above at every start.
    {"signin", "allowed_on_next_startup", false},
}};

// Gives "the browser preferences <path>: <why>".
platform::PlatformError preferences_error(const std::filesystem::path& file, std::string why) {
    return platform::PlatformError{"the browser preferences " + file.string() + ": " +
                                   std::move(why)};
}

}  // namespace

platform::PlatformResult<void> prepare_app_window_preferences(
    const std::filesystem::path& profile_folder) {
    const std::filesystem::path folder = profile_folder / "Default";
    const std::filesystem::path file = folder / "Preferences";
    json::Value preferences = json::Value::object();
    std::error_code error;
    // exists reports a failure through error rather than throwing, so false with error set means a
    // failure, not a missing file.
    if (std::filesystem::exists(file, error)) {
        std::ifstream in{file, std::ios::binary};
        std::ostringstream text;
        text << in.rdbuf();
        if (!in.is_open() || in.bad()) {
            return std::unexpected(preferences_error(file, "cannot be read"));
        }
        // With exceptions turned off, text that is not JSON yields a discarded value, which the
        // next line checks.
        preferences = json::Value::parse(text.str(), nullptr, false);
        if (preferences.is_discarded() || !preferences.is_object()) {
            return std::unexpected(preferences_error(file, "is not a JSON object"));
        }
    } else if (error) {
        return std::unexpected(preferences_error(file, error.message()));
    }
    for (const PreferenceSetting& setting : app_window_settings) {
        json::Value& section = preferences[std::string{setting.section}];
        // A section holding something other than an object, such as "translate": 3, is replaced
        // whole, losing that value.
        if (!section.is_object()) {
            section = json::Value::object();
        }
        section[std::string{setting.key}] = setting.value;
    }
    std::filesystem::create_directories(folder, error);
    if (error) {
        return std::unexpected(preferences_error(file, error.message()));
    }
    // Written beside and renamed over it, so that the browser never reads half a file.
    const std::filesystem::path written = folder / "Preferences.kandrel-new";
    {
        std::ofstream out{written, std::ios::binary | std::ios::trunc};
        // Compact output; invalid UTF-8 in strings is replaced rather than thrown on.
        out << preferences.dump(-1, ' ', false, json::Value::error_handler_t::replace);
        out.close();
        if (!out) {
            // Removes the partial side file before reporting the write failure.
            std::filesystem::remove(written, error);
            return std::unexpected(preferences_error(file, "cannot be written"));
        }
    }
    // On the same folder, the rename swaps the whole file in one step, replacing any old
    // Preferences.
    std::filesystem::rename(written, file, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(written, ignored);
        return std::unexpected(preferences_error(file, error.message()));
    }
    return {};
}

}  // namespace kandrel::chromium
