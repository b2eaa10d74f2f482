#include "src/ipc/bridge/ipc_handlers.hpp"

#include <utility>

#include "src/ipc/bridge/reply_by_script.hpp"
#include "src/ipc/bridge/reply_over_protocol.hpp"
#include "src/ipc/console_error_script.hpp"
#include "src/ipc/message_form.hpp"
#include "src/ipc/protocol_request.hpp"
#include "src/ipc/protocol_response.hpp"
#include "support/url/url.hpp"

namespace kandrel::bridge {

void ipc_protocol_handler(const shell::AppHandle& app, const std::shared_ptr<BridgeState>& state,
                          std::string_view label, platform::HttpRequest request,
                          platform::Responder responder) {
    if (auto early = ipc::method_reply(request.method)) {
        responder(std::move(*early));
        return;
    }
    auto web_view = app.find_web_view(label);
    if (!web_view) {
        responder(ipc::missing_web_view_response());
        return;
    }
    auto call = ipc::parse_protocol_request(std::move(request));
    if (!call) {
        responder(ipc::parse_failure_response(call.error()));
        return;
    }
    handle_page_call(app, *state, std::move(*call), *web_view,
                     reply_over_protocol(std::move(responder)));
}

void ipc_message_handler(const shell::AppHandle& app, const std::shared_ptr<BridgeState>& state,
                         std::string_view label, std::string_view document_url,
                         std::string_view message) {
    auto web_view = app.find_web_view(label);
    if (!web_view) {
        return;
    }
    auto form = ipc::parse_message_form(message);
    if (!form) {
        (void)web_view->evaluate_script(ipc::console_error_script(form.error()));
        return;
    }
    // Without a readable document address the call cannot be classified; it is dropped.
    auto document = url::parse(document_url);
    if (!document) {
        return;
    }
    ipc::MessagePageCall call = ipc::to_page_call(std::move(*form), std::move(*document));
    shell::ReplyHook reply = reply_by_script(*web_view, state, call.call.cmd, call.call.callback,
                                             call.call.error, call.custom_protocol_ipc_blocked);
    handle_page_call(app, *state, std::move(call.call), *web_view, std::move(reply));
}

}  // namespace kandrel::bridge
