#pragma once
// The WebView2 objects of one web view, made inside its host window in the order of creation
// that every backend keeps (src/platform/web_view.hpp).

// clang-format off
#include <windows.h>
// clang-format on

#include <functional>
#include <memory>
#include <string_view>

#include "src/backends/win32/webview2/com_ptr.hpp"
#include "src/backends/win32/webview2/custom_scheme_requests.hpp"
#include "src/backends/win32/webview2/webview2_interfaces.hpp"
#include "src/backends/win32/webview2/webview2_loader.hpp"
#include "src/platform/platform_error.hpp"
#include "src/platform/web_view.hpp"

namespace kandrel::win32::webview2 {

struct WebViewObjects {
    ComPtr<ICoreWebView2Environment> environment;
    ComPtr<ICoreWebView2Controller> controller;
    ComPtr<ICoreWebView2> web_view;
};

// Where the web view's events go.
struct WebViewHooks {
    // The top-level window: the page's window-close request asks it to close, as the user would.
    HWND top_level{nullptr};
    // The custom schemes' requests; null when the web view has no custom scheme.
    std::shared_ptr<CustomSchemeRequests> requests;
    // Told of each failure of one of the runtime's processes, inside the runtime's own call;
    // empty: the event is not hooked.
    std::function<void(ProcessFailedKind)> on_process_failed;
};

// Creates the environment for the WebViewSpec's profile folder and browser arguments and the
// controller in `host`; applies the colour scheme, background colour and settings; hooks the
// window-close and new-window requests and the process failures; registers `shim`, the message
// hook, the custom schemes' request hook and filters and every page script (each confirmed before
// the next); navigates to the WebViewSpec's address; shows and focuses the web view and, when the
// shell takes drops, turns the runtime's own drop handling off. Runs on the event-loop thread,
// which must be in a single-threaded apartment; each answer of the runtime is awaited while the
// thread's messages are served. Any failure, a quit request during a wait included, fails the whole
// creation with the runtime's error; what was made so far is released.
[[nodiscard]] platform::PlatformResult<WebViewObjects> create_web_view_objects(
    const WebView2Loader& loader, HWND host, const platform::WebViewSpec& spec,
    std::string_view shim, const WebViewHooks& hooks);

}  // namespace kandrel::win32::webview2
