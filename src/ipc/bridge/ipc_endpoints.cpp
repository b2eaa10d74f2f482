#include "src/ipc/bridge/ipc_endpoints.hpp"

#include <algorithm>
#include <utility>

#include "src/ipc/bridge/ipc_handlers.hpp"

namespace kandrel::bridge {

IpcEndpoints make_ipc_endpoints(shell::AppHandle app, std::shared_ptr<BridgeState> state,
                                std::string label) {
    IpcEndpoints endpoints;
    endpoints.scheme.name = "ipc";
    endpoints.scheme.handler = [app, state, label](platform::HttpRequest request,
                                                   platform::Responder responder) {
        ipc_protocol_handler(app, state, label, std::move(request), std::move(responder));
    };
    endpoints.on_message = [app = std::move(app), state = std::move(state),
                            label = std::move(label)](std::string document_url,
                                                      std::string message) {
        ipc_message_handler(app, state, label, document_url, message);
    };
    return endpoints;
}

void install_ipc_endpoints(const shell::AppHandle& app, const std::shared_ptr<BridgeState>& state,
                           platform::WebViewSpec& spec) {
    if (std::ranges::any_of(spec.custom_schemes, [](const platform::CustomScheme& scheme) {
            return scheme.name == "ipc";
        })) {
        return;
    }
    IpcEndpoints endpoints = make_ipc_endpoints(app, state, spec.label);
    spec.custom_schemes.push_back(std::move(endpoints.scheme));
    spec.on_message = std::move(endpoints.on_message);
}

}  // namespace kandrel::bridge
