#pragma once

#include <string>
#include <string_view>

namespace kandrel::linux_platform {

// "<what>: <the system's text for errno_value>".
[[nodiscard]] std::string system_error_text(std::string_view what, int errno_value);

}  // namespace kandrel::linux_platform
