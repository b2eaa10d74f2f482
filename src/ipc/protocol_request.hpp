#pragma once
// Reading a custom-scheme request of the page into a PageCall.

#include <expected>
#include <string>

#include "src/ipc/page_call.hpp"
#include "src/platform/web_view.hpp"

namespace kandrel::ipc {

// Reads a POST of the page in the fixed order: command from the path, content type, invoke key,
// Origin, callback and error numbers, body by content type, headers. The first failure ends the
// reading; its message is the body of the 500 reply ("missing Origin header", "content type
// text/plain is not implemented", the JSON reader's message with line and column, ...).
[[nodiscard]] std::expected<PageCall, std::string> parse_protocol_request(
    const platform::HttpRequest& request);
// The same, moving the body and the headers into the call.
[[nodiscard]] std::expected<PageCall, std::string> parse_protocol_request(
    platform::HttpRequest&& request);

}  // namespace kandrel::ipc
