#pragma once
// The command "fetch" of the plugin "__CORVEL_CHANNEL__": hands a stored body to the page.

#include <optional>
#include <span>
#include <string_view>

#include "src/ipc/channel_data_store.hpp"
#include "src/ipc/page_call.hpp"
#include "src/platform/web_view.hpp"

namespace kandrel::ipc {

// For the command name "fetch": the body stored under the call's "Corvel-Channel-Id" header,
// removed from the store and answered as the kind it was stored as; the error "missing channel
// id header" when the header is absent, not text or not an unsigned 32-bit decimal number;
// "data not found" when nothing is stored under the id. None for any other command name: the
// plugin does not handle it.
[[nodiscard]] std::optional<PageCallReply> fetch_channel_data(
    std::string_view command_name, std::span<const platform::HttpHeader> headers,
    ChannelDataStore& store);

}  // namespace kandrel::ipc
