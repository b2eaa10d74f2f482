/*
 * Makes a custom-scheme handler that reads the asset table through the captured application handle
 * and calls each request's responder once, before returning.
 */
#include "src/ipc/bridge/app_content_handler.hpp"

#include <utility>

#include "context/app_context.hpp"
#include "src/ipc/app_content_response.hpp"

namespace kandrel::bridge {

platform::CustomSchemeHandler make_app_content_handler(shell::AppHandle app) {
    return [app = std::move(app)](platform::HttpRequest request, platform::Responder responder) {
        responder(ipc::app_content_response(app.context().asset_table.get(), request.url));
    };
}

}  // namespace kandrel::bridge
