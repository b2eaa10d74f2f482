#pragma once
// The HTTP replies of the custom scheme. Every response built here has already passed
// add_cors_headers and goes to the responder as it is.

#include <cstdint>
#include <optional>
#include <string_view>

#include "src/ipc/page_call.hpp"
#include "src/platform/web_view.hpp"

namespace kandrel::ipc {

// Sets Access-Control-Allow-Origin "*" and Access-Control-Expose-Headers "Corvel-Response",
// replacing any headers of those names.
void add_cors_headers(platform::HttpResponse& response);

// The answer to a call: status 200 with "Corvel-Response" "ok" or "error", a JSON text (or the
// JSON of the error value) as "application/json", bytes as "application/octet-stream".
[[nodiscard]] platform::HttpResponse make_protocol_response(const PageCallReply& reply);
[[nodiscard]] platform::HttpResponse make_protocol_response(PageCallReply&& reply);

// The reply decided by the method alone: OPTIONS gets the preflight answer (200, empty body,
// Access-Control-Allow-Headers "*"); any method other than POST gets 405 "only POST and OPTIONS
// are allowed". None for POST, whose request goes on to be read.
[[nodiscard]] std::optional<platform::HttpResponse> method_reply(std::string_view method);

// A failure before the call is handled: the status, Content-Type "text/plain", the message as
// body, and no "Corvel-Response".
[[nodiscard]] platform::HttpResponse failure_response(std::uint16_t status,
                                                      std::string_view message);

// 500 "failed to acquire webview reference": the handler's web view no longer exists.
[[nodiscard]] platform::HttpResponse missing_web_view_response();

// 500 with the message of parse_protocol_request.
[[nodiscard]] platform::HttpResponse parse_failure_response(std::string_view message);

}  // namespace kandrel::ipc
