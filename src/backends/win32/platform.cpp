/*
 * Implements the Windows platform by forwarding each create call to the Win32 or WebView2 type,
 * turning its result into the generic interface or passing its error on. The loop made by
 * create_event_loop is remembered in loop_. create_web_view needs that loop and must be called on
 * its thread.
 */
#include "src/backends/win32/platform.hpp"

#include <utility>

#include "src/backends/win32/system/dpi.hpp"
#include "src/backends/win32/system/event_loop.hpp"
#include "src/backends/win32/system/top_level_window.hpp"
#include "src/backends/win32/webview2/web_view_runtime.hpp"
#include "src/backends/win32/webview2/webview2_web_view.hpp"
#include "src/page_scripts/script_texts.hpp"

namespace kandrel::win32 {

Platform::Platform() {
    declare_per_monitor_dpi_awareness();
}

platform::PlatformResult<std::unique_ptr<platform::EventLoop>> Platform::create_event_loop() {
    auto loop = EventLoop::create();
    if (!loop) {
        return std::unexpected(std::move(loop.error()));
    }
    // The raw pointer is kept before ownership moves to the caller, and a later call replaces it.
    loop_ = loop->get();
    return std::unique_ptr<platform::EventLoop>{std::move(*loop)};
}

platform::PlatformResult<std::unique_ptr<platform::Window>> Platform::create_window(
    platform::EventLoop&, const window::WindowDefinition& definition) {
    auto window = TopLevelWindow::create(definition);
    if (!window) {
        return std::unexpected(std::move(window.error()));
    }
    return std::unique_ptr<platform::Window>{std::move(*window)};
}

bool Platform::detect_web_view_runtime() {
    return win32::detect_web_view_runtime();
}

platform::PlatformResult<std::unique_ptr<platform::WebView>> Platform::create_web_view(
    platform::Window& host, const window::WindowDefinition&, platform::WebViewSpec spec) {
    // Only a TopLevelWindow made by create_window has the handle the web view attaches to, so any
    // other Window, or one without a handle, is refused.
    auto* window = dynamic_cast<TopLevelWindow*>(&host);
    if (window == nullptr || window->handle() == nullptr) {
        return std::unexpected(
            platform::PlatformError{"the window is not a window of this platform"});
    }
    if (loop_ == nullptr || !loop_->is_loop_thread()) {
        return std::unexpected(
            platform::PlatformError{"web views are made on the event-loop thread only"});
    }
    // The context is joined before creation so that the web view receives the record for its
    // profile folder and automation setting.
    webview::WebContextRecord context = contexts_.join(spec.profile_folder, spec.automation);
    auto web_view = webview2::WebView2WebView::create(
        *window, *loop_, std::move(spec), page_scripts::js::web_view_shim, std::move(context));
    if (!web_view) {
        return std::unexpected(std::move(web_view.error()));
    }
    return std::unique_ptr<platform::WebView>{std::move(*web_view)};
}

}  // namespace kandrel::win32
