#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "src/platform/path.hpp"
#include "src/platform/services.hpp"

namespace kandrel::window_state {

// The text of every failure to find the state file's folder.
inline constexpr std::string_view unknown_path_text = "unknown path";

// The roaming application-data folder joined with the application's identifier.
[[nodiscard]] std::expected<platform::Path, std::string> roaming_app_folder(
    platform::Services& services, std::string_view identifier);

// A UTF-8 text as a path on every system.
[[nodiscard]] platform::Path utf8_path(std::string_view text);

}  // namespace kandrel::window_state
