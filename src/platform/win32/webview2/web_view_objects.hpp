#pragma once
// The WebView2 objects of one web view, made inside its host window in the order of creation
// that every backend keeps (src/platform/web_view.hpp).

// clang-format off
#include <windows.h>
// clang-format on

#include <string_view>

#include "src/platform/platform_error.hpp"
#include "src/platform/web_view.hpp"
#include "src/platform/win32/webview2/com_ptr.hpp"
#include "src/platform/win32/webview2/webview2_interfaces.hpp"
#include "src/platform/win32/webview2/webview2_loader.hpp"

namespace kandrel::win32::webview2 {

struct WebViewObjects {
    ComPtr<ICoreWebView2Environment> environment;
    ComPtr<ICoreWebView2Controller> controller;
    ComPtr<ICoreWebView2> web_view;
};

// Creates the environment for the WebViewSpec's profile folder and browser arguments, the
// controller in `host`, applies the settings, registers `shim`, the message hook and every page
// script (each confirmed before the next), navigates to its address and shows the web view. Runs on
// the event-loop thread, which must be in a single-threaded apartment; each answer of the
// runtime is awaited while the thread's messages are served. Any failure, a quit request during
// a wait included, fails the whole creation with the runtime's error.
[[nodiscard]] platform::PlatformResult<WebViewObjects> create_web_view_objects(
    const WebView2Loader& loader, HWND host, const platform::WebViewSpec& spec,
    std::string_view shim);

}  // namespace kandrel::win32::webview2
