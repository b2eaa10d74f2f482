#include "src/ipc/console_error_script.hpp"

#include "support/json/write_json.hpp"

namespace kandrel::ipc {

// The prefixed message becomes a JSON string literal, so its quotes and backslashes cannot end the
// call.
std::string console_error_script(std::string_view message) {
    std::string text = "JSON error: ";
    text += message;
    return "console.error(" + json::write_string_literal(text) + ")";
}

}  // namespace kandrel::ipc
