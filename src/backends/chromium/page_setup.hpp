#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "src/platform/web_view.hpp"
#include "support/json/value.hpp"

namespace kandrel::chromium {

// The page binding through which the engine's message interface hands posted texts to the host.
inline constexpr std::string_view message_binding = "__kandrelWebViewPost";

// What gives every document `window.chrome.webview.postMessage`, as the web engine
// of the product does: it takes the page binding into its closure (the global goes), and hands
// every text posted to it to the binding; other values are not texts and are dropped.
[[nodiscard]] std::string engine_message_interface_script(std::string_view binding);

struct DevToolsCommand {
    std::string method;
    json::Value params;
};

// What one page session (the web view's own target, and every frame target attached below
// it) is given before its first document, in this order: the domains whose events we read;
// the settings (user agent, background colour, scripts off, colour scheme); the binding and
// the shim of the engine's message interface; the web-view shim (`window.ipc`); every page
// script in order; the request filters of the custom schemes and of the application's own
// content addresses; and the auto-attachment of child targets, each paused until it is set up
// (a frame like this, a worker by worker_setup_commands).
[[nodiscard]] std::vector<DevToolsCommand> page_setup_commands(const platform::WebViewSpec& spec);

// What a worker session (dedicated, shared or service) is given before its first script: the
// user agent, the same request filters as a page, and the auto-attachment of the workers it
// starts. Page scripts are for documents and stay out.
[[nodiscard]] std::vector<DevToolsCommand> worker_setup_commands(const platform::WebViewSpec& spec);

// For the browser's own session: shared workers belong to no page, so the browser attaches them
// there, paused like the targets below a page.
[[nodiscard]] DevToolsCommand shared_worker_attachment();

}  // namespace kandrel::chromium
