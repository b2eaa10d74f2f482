#pragma once
// What a web view needs to carry page calls to the host.

#include <memory>
#include <string>

#include "src/ipc/bridge/bridge_state.hpp"
#include "src/platform/web_view.hpp"
#include "src/shell/app_handle.hpp"

namespace kandrel::bridge {

struct IpcEndpoints {
    platform::CustomScheme scheme;  // "ipc"
    platform::MessageHandler on_message;
};

// The "ipc" scheme and the message hook of the web view labelled `label`.
[[nodiscard]] IpcEndpoints make_ipc_endpoints(shell::AppHandle app,
                                              std::shared_ptr<BridgeState> state,
                                              std::string label);

// Adds both to the creation record of the web view it names, unless that record has an "ipc"
// scheme already.
void install_ipc_endpoints(const shell::AppHandle& app, const std::shared_ptr<BridgeState>& state,
                           platform::WebViewSpec& spec);

}  // namespace kandrel::bridge
