#pragma once
// The answer to a call of the message road, which reaches the page as a script.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "src/ipc/channel_data_store.hpp"
#include "src/ipc/page_call.hpp"

namespace kandrel::ipc {

// Evaluate format_callback_script(callback, json).
struct RunCallbackWithJson {
    std::uint32_t callback = 0;
    std::string json;

    friend bool operator==(const RunCallbackWithJson&, const RunCallbackWithJson&) = default;
};

// Deliver the body with send_to_callback.
struct SendToCallback {
    std::uint32_t callback = 0;
    ChannelBody body;

    friend bool operator==(const SendToCallback&, const SendToCallback&) = default;
};

using ScriptReplyForm = std::variant<RunCallbackWithJson, SendToCallback>;

// Channel delivery is allowed when the call is not the channel fetch itself and the page did
// not mark it with customProtocolIpcBlocked. Then JSON objects and arrays, and bytes, go through
// send_to_callback; everything else runs the callback directly (bytes as the JSON array of
// their values). Errors always run the error callback with the JSON of the error value.
[[nodiscard]] ScriptReplyForm choose_script_reply(PageCallReply reply, std::string_view cmd,
                                                  std::uint32_t callback, std::uint32_t error,
                                                  bool custom_protocol_ipc_blocked);

// The script of the chosen form; large channel bodies are kept in `store` for the page's fetch.
[[nodiscard]] std::string script_for_reply(ScriptReplyForm form, ChannelDataStore& store);

}  // namespace kandrel::ipc
