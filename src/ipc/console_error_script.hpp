#pragma once
// How a message that is not a page call is reported: on the page's console only.

#include <string>
#include <string_view>

namespace kandrel::ipc {

// "console.error(<JSON string literal of "JSON error: " and the message>)".
[[nodiscard]] std::string console_error_script(std::string_view message);

}  // namespace kandrel::ipc
