#include "src/platform/win32/platform.hpp"

#include <utility>

#include "src/platform/win32/dpi.hpp"
#include "src/platform/win32/event_loop.hpp"
#include "src/platform/win32/top_level_window.hpp"
#include "src/platform/win32/web_view_runtime.hpp"

namespace kandrel::win32 {

Platform::Platform() {
    declare_per_monitor_dpi_awareness();
}

platform::PlatformResult<std::unique_ptr<platform::EventLoop>> Platform::create_event_loop() {
    auto loop = EventLoop::create();
    if (!loop) {
        return std::unexpected(std::move(loop.error()));
    }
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
    platform::Window&, const window::WindowDefinition&, platform::WebViewSpec) {
    return std::unexpected(
        platform::PlatformError{"web views are not available in this build of the program"});
}

}  // namespace kandrel::win32
