#pragma once
// The two roads by which a page call reaches the host: the custom scheme "ipc" and the web
// view's message interface.

#include <memory>
#include <string>
#include <string_view>

#include "src/ipc/bridge/bridge_state.hpp"
#include "src/ipc/bridge/handle_page_call.hpp"
#include "src/platform/web_view.hpp"
#include "src/shell/app_handle.hpp"

namespace kandrel::bridge {

// Event-loop thread. One request to the "ipc" scheme of the web view `label`: OPTIONS and
// other methods are answered from the method alone, a POST is read into a page call (its
// failures answered 500 with their text) and handled with a reply over the protocol. Every
// reply carries the CORS headers.
void ipc_protocol_handler(const shell::AppHandle& app, const std::shared_ptr<BridgeState>& state,
                          std::string_view label, platform::HttpRequest request,
                          platform::Responder responder);

// Event-loop thread. One text posted by the document at `document_url` in the web view
// `label`. A text that is not the message form is reported on the page's console; the call is
// handled with a reply by script.
void ipc_message_handler(const shell::AppHandle& app, const std::shared_ptr<BridgeState>& state,
                         std::string_view label, std::string_view document_url,
                         std::string_view message);

}  // namespace kandrel::bridge
