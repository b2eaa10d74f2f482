#pragma once
// The decision on one page call and its dispatch.

#include "src/ipc/bridge/bridge_state.hpp"
#include "src/ipc/page_call.hpp"
#include "src/shell/app_handle.hpp"
#include "src/shell/reply_hook.hpp"
#include "src/shell/web_view_handle.hpp"

namespace kandrel::bridge {

// Event-loop thread. Classifies the origin, checks the invoke key (a wrong key is reported to
// `state.wrong_key_lines` and releases `reply` unanswered), resolves the grants, applies the
// gate (the channel fetch exempt), then hands the call to its plugin or to the application's
// command handler. Every refusal is answered through `reply`.
void handle_page_call(const shell::AppHandle& app, BridgeState& state, ipc::PageCall call,
                      const shell::WebViewHandle& web_view, shell::ReplyHook reply);

}  // namespace kandrel::bridge
