#include "src/ipc/script_reply.hpp"

#include <utility>

#include "src/ipc/channel_scripts.hpp"
#include "src/page_scripts/callback_script.hpp"
#include "src/page_scripts/ipc_names.hpp"
#include "support/json/write_json.hpp"

namespace kandrel::ipc {

ScriptReplyForm choose_script_reply(PageCallReply reply, std::string_view cmd,
                                    std::uint32_t callback, std::uint32_t error,
                                    bool custom_protocol_ipc_blocked) {
    const bool channel_allowed = cmd != kChannelFetchCommand && !custom_protocol_ipc_blocked;
    if (auto* failure = std::get_if<ReplyError>(&reply)) {
        return RunCallbackWithJson{error, json::write_json(failure->value)};
    }
    if (auto* bytes = std::get_if<ReplyBytes>(&reply)) {
        if (channel_allowed) {
            return SendToCallback{callback, std::move(*bytes)};
        }
        return RunCallbackWithJson{callback, byte_array_json(bytes->bytes)};
    }
    auto& ok = std::get<ReplyJson>(reply);
    const bool container = ok.json.starts_with('{') || ok.json.starts_with('[');
    if (channel_allowed && container) {
        return SendToCallback{callback, std::move(ok)};
    }
    return RunCallbackWithJson{callback, std::move(ok.json)};
}

std::string script_for_reply(ScriptReplyForm form, ChannelDataStore& store) {
    if (auto* run = std::get_if<RunCallbackWithJson>(&form)) {
        return format_callback_script(run->callback, run->json);
    }
    auto& send = std::get<SendToCallback>(form);
    return send_to_callback_script(send.callback, std::move(send.body), store);
}

}  // namespace kandrel::ipc
