#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/platform_error.hpp"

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

// What the shell decided for one web view before any platform call. Settings that come
// straight from the window definition are read from the definition by the web-view layer.
struct WebViewSpec {
    std::string label;
    // Address of the first navigation; "about:blank" means none.
    std::string address{"about:blank"};
    // The browser profile folder; none leaves the engine's default.
    std::optional<std::filesystem::path> profile_folder;
    // Additional command-line arguments of the browser processes.
    std::string browser_arguments;
    // Registered in this order before the first navigation, in every document and frame.
    std::vector<std::string> page_scripts;
    std::vector<CustomScheme> custom_schemes;
    MessageHandler on_message;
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
