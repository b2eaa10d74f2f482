#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "src/platform/services.hpp"

namespace kandrel::webview {

inline constexpr std::string_view automation_variable = "CORVEL_WEBVIEW_AUTOMATION";

// Whether the variable's value turns automation mode on: exactly "true", byte for byte.
[[nodiscard]] bool is_automation_on(const std::optional<std::string>& value);

// Automation mode of the web views created now, from the environment. It only changes what a
// web view records of its web context.
[[nodiscard]] bool automation_mode(platform::Services& services);

}  // namespace kandrel::webview
