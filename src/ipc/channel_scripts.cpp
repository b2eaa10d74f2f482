/*
 * Builds the script that hands a reply body to a page callback. A body under the size limits is
 * written into the script as an expression. A larger one is stored in the channel data store, and
 * the page fetches it by id before the callback runs. send_to_callback_script chooses the path;
 * the other functions are its parts.
 */
#include "src/ipc/channel_scripts.hpp"

#include <utility>

#include "src/page_scripts/callback_script.hpp"
#include "src/page_scripts/ipc_names.hpp"

namespace kandrel::ipc {

bool is_inline_channel_body(const ChannelBody& body) noexcept {
    if (const auto* bytes = std::get_if<ReplyBytes>(&body)) {
        // The byte bound is strict, so 1023 bytes go inline and 1024 are stored. The JSON bound
        // below is inclusive.
        return bytes->bytes.size() < kInlineBytesLimit;
    }
    return std::get<ReplyJson>(body).json.size() <= kInlineJsonMax;
}

std::string inline_body_expression(const ChannelBody& body) {
    if (const auto* bytes = std::get_if<ReplyBytes>(&body)) {
        return "new Uint8Array(" + byte_array_json(bytes->bytes) + ").buffer";
    }
    return std::get<ReplyJson>(body).json;
}

std::string fetch_script(std::uint32_t data_id, std::string_view then_callback) {
    std::string script;
    script += kInternals;
    script += ".invoke('";
    script += kChannelFetchCommand;
    script += "', null, { headers: { '";
    script += kChannelIdHeader;
    script += "': '";
    script += std::to_string(data_id);
    script += "' } }).then((response) => ";
    script += then_callback;
    script += ").catch(console.error)";
    return script;
}

std::string send_to_callback_script(std::uint32_t callback, ChannelBody body,
                                    ChannelDataStore& store) {
    if (is_inline_channel_body(body)) {
        return run_callback_script(callback, inline_body_expression(body));
    }
    // Only on this path is the body moved into the store. Its id reaches the page as header text
    // in the fetch.
    const std::uint32_t id = store.store(std::move(body));
    return fetch_script(id, run_callback_script(callback, "response"));
}

}  // namespace kandrel::ipc
