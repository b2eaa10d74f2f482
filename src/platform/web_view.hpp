#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/path.hpp"
#include "src/platform/platform_error.hpp"
#include "src/platform/web_view_settings.hpp"

namespace kandrel::platform {

class Window;

struct HttpHeader {
    std::string name;
    std::string value;
};

// A request of the page to one of the web view's custom schemes.
struct HttpRequest {
    std::string method;
    std::string url;
    std::vector<HttpHeader> headers;  // as the web engine delivers them
    std::vector<std::uint8_t> body;
};

struct HttpResponse {
    std::uint16_t status{200};
    std::vector<HttpHeader> headers;
    std::vector<std::uint8_t> body;
};

// Answers one custom-scheme request. Call it at most once, from any thread, now or later; the
// web-view layer carries the answer to the page. A responder dropped unanswered leaves the
// request to the web-view layer, which may keep it open.
using Responder = std::move_only_function<void(HttpResponse)>;

// Receives the requests of one custom scheme, on the event-loop thread.
using CustomSchemeHandler = std::function<void(HttpRequest request, Responder responder)>;

// Receives every text the page posts through the web view's message interface, with the
// address of the posting document, on the event-loop thread.
using MessageHandler = std::function<void(std::string document_url, std::string message)>;

// A custom scheme: its requests arrive as "<http or https>://<name>.<anything>".
struct CustomScheme {
    std::string name;
    CustomSchemeHandler handler;
};

// What the shell decided for one web view before any platform call. The backend takes every
// setting from here, not from the window definition.
//
// Order of creation, which every backend keeps (Platform::create_web_view; the shell shows the
// missing-runtime dialog instead of calling it when no runtime was found):
//  1. the web context of `profile_folder` is joined (webview::WebContextTable::join, with
//     `automation`), then the engine's environment is created for that folder with
//     `browser_arguments` and the environment options of `settings`, then the controller with
//     the background colour and private mode;
//  2. the profile's colour scheme, the background colour and the rest of `settings` are applied
//     before any script is registered; a setting the installed engine does not offer is
//     skipped, any other failure fails the creation;
//  3. the event hooks, the web-view shim, `on_message`, the filters of `custom_schemes`
//     (webview::custom_scheme_filter), those of `app_content` (webview::app_content_filters)
//     and then every entry of `page_scripts`, in order, each
//     confirmed before the next, so that all are in place before the first navigation;
//  4. the first navigation to `address`, none for "about:blank";
//  5. only then the web view is made visible and, with `settings.focus`, focused; the engine's
//     own drop handling is switched off with `settings.shell_handles_drops`, and the resize
//     border overlay made with `settings.resize_borders`.
struct WebViewSpec {
    std::string label;
    // Address of the first navigation; "about:blank" means none.
    std::string address{"about:blank"};
    // The browser profile folder; none leaves the engine's default.
    std::optional<platform::Path> profile_folder;
    // Additional command-line arguments of the browser processes.
    std::string browser_arguments;
    // Registered in this order before the first navigation, in every document and frame.
    std::vector<std::string> page_scripts;
    std::vector<CustomScheme> custom_schemes;
    // The handler of the application's own content addresses (webview::app_content_address):
    // every request to one of them, over http or https and on any port, goes here, so none
    // leaves the web view. Requests that the filters catch but that are no such address go on
    // as if there were no filter.
    CustomSchemeHandler app_content;
    MessageHandler on_message;
    webview::WebViewSettings settings;
    // Automation mode: the web view records no key of its web context; nothing else differs.
    bool automation{false};
};

// A web view filling the client area of its window.
//
// Threading: every member is called on the event-loop thread; the handlers of its WebViewSpec
// run there too.
class WebView {
  public:
    WebView() = default;
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;
    virtual ~WebView() = default;  // releases the engine's objects; the window stays

    [[nodiscard]] virtual std::string_view label() const = 0;
    // The window that hosts this web view.
    [[nodiscard]] virtual Window& window() = 0;
    // Runs the script in the current document; scripts run in the order they are evaluated.
    virtual PlatformResult<void> evaluate_script(std::string_view script) = 0;
};

}  // namespace kandrel::platform
