#pragma once
// The reply hook of the message road.

#include <cstdint>
#include <memory>
#include <string>

#include "src/ipc/bridge/bridge_state.hpp"
#include "src/shell/reply_hook.hpp"
#include "src/shell/web_view_handle.hpp"

namespace kandrel::bridge {

// A hook that answers by posting a script to the web view: runCallback directly, or through a
// channel for JSON objects, arrays and bytes when the call allows channel delivery (not the
// channel fetch itself, and not a call sent after the custom scheme failed).
[[nodiscard]] shell::ReplyHook reply_by_script(shell::WebViewHandle web_view,
                                               std::shared_ptr<BridgeState> state, std::string cmd,
                                               std::uint32_t callback, std::uint32_t error,
                                               bool custom_protocol_ipc_blocked);

}  // namespace kandrel::bridge
