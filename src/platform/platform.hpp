#pragma once

#include <memory>

#include "context/window/window_definition.hpp"
#include "src/platform/event_loop.hpp"
#include "src/platform/platform_error.hpp"
#include "src/platform/services.hpp"
#include "src/platform/web_view.hpp"
#include "src/platform/window.hpp"

namespace kandrel::platform {

// What the shell needs of the system and the web engine. The Win32 and Chromium backends
// implement it; unit tests use an in-memory fake.
class Platform {
  public:
    Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
    virtual ~Platform() = default;

    // The calling thread becomes the event-loop thread.
    [[nodiscard]] virtual PlatformResult<std::unique_ptr<EventLoop>> create_event_loop() = 0;

    // Event-loop thread. A top-level window made from the definition's window fields (size,
    // position, frame, flags, title, class name, theme). The window is not yet tracked by anyone.
    [[nodiscard]] virtual PlatformResult<std::unique_ptr<Window>> create_window(
        EventLoop& loop, const window::WindowDefinition& definition) = 0;

    // Whether a web-view runtime is installed. Asked once, while the application is built.
    [[nodiscard]] virtual bool detect_web_view_runtime() = 0;

    // Event-loop thread. A web view filling `host`, set up from the prepared spec and the
    // definition's web-view fields. May serve the thread's messages and posted tasks while it
    // waits for the engine. The web view never outlives `host`.
    [[nodiscard]] virtual PlatformResult<std::unique_ptr<WebView>> create_web_view(
        Window& host, const window::WindowDefinition& definition, WebViewSpec spec) = 0;

    [[nodiscard]] virtual Services& services() = 0;
};

}  // namespace kandrel::platform
