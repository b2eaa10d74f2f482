#pragma once
// The message-interface form of a page call: one JSON text posted by the page.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/ipc/page_call.hpp"
#include "src/platform/web_view.hpp"
#include "support/json/value.hpp"
#include "support/url/url.hpp"

namespace kandrel::ipc {

struct MessageOptions {
    std::vector<platform::HttpHeader> headers;  // from the object `headers`; default none
    bool custom_protocol_ipc_blocked = false;   // `customProtocolIpcBlocked`
};

struct MessageCall {
    std::string cmd;
    std::uint32_t callback = 0;
    std::uint32_t error = 0;
    std::optional<MessageOptions> options;  // none when absent or null
    json::Value payload;
    std::string invoke_key;  // `__CORVEL_INVOKE_KEY__`
};

// Reads the object {cmd, callback, error, options, payload, __CORVEL_INVOKE_KEY__}; members
// are taken in the order the text gives them and others are ignored. Failures are the JSON
// reader's messages with line and column: "missing field `cmd`", "duplicate field `cmd`",
// "invalid type: integer `5`, expected a string", malformed JSON. Repeated keys inside
// `payload` and `options.headers` are not errors: the last one wins.
[[nodiscard]] std::expected<MessageCall, std::string> parse_message_form(std::string_view text);

// A call of the message road, with the flag its reply needs.
struct MessagePageCall {
    PageCall call;
    bool custom_protocol_ipc_blocked = false;
};

// `document` is the parsed address of the document that posted the message.
[[nodiscard]] MessagePageCall to_page_call(MessageCall message, url::Url document);

}  // namespace kandrel::ipc
