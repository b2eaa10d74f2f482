#pragma once
// One page call as the host receives it from either road, and its answer.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "src/platform/web_view.hpp"
#include "support/json/value.hpp"
#include "support/url/url.hpp"

namespace kandrel::ipc {

// A call's payload: a JSON value, or the raw bytes of an octet-stream body.
using CallBody = std::variant<json::Value, std::vector<std::uint8_t>>;

struct PageCall {
    std::string cmd;  // the whole command string, "plugin:window|minimize"
    std::uint32_t callback = 0;
    std::uint32_t error = 0;
    url::Url url;  // the calling page's address
    CallBody body;
    std::vector<platform::HttpHeader> headers;  // names compare case-insensitively
    std::string invoke_key;
};

// An ok answer carrying a JSON text.
struct ReplyJson {
    std::string json;

    friend bool operator==(const ReplyJson&, const ReplyJson&) = default;
};

// An ok answer carrying raw bytes.
struct ReplyBytes {
    std::vector<std::uint8_t> bytes;

    friend bool operator==(const ReplyBytes&, const ReplyBytes&) = default;
};

// An error answer; refusals and dispatch failures carry a JSON string.
struct ReplyError {
    json::Value value;

    friend bool operator==(const ReplyError&, const ReplyError&) = default;
};

using PageCallReply = std::variant<ReplyJson, ReplyBytes, ReplyError>;

// What a channel carries and the channel data store keeps: the ok bodies, each kept as the kind
// it was sent as.
using ChannelBody = std::variant<ReplyJson, ReplyBytes>;

[[nodiscard]] inline PageCallReply reply_error_text(std::string text) {
    return ReplyError{json::Value(std::move(text))};
}

}  // namespace kandrel::ipc
