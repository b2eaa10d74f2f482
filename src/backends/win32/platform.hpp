#pragma once

#include "src/backends/win32/system/services.hpp"
#include "src/platform/platform.hpp"
#include "src/webview/web_context_table.hpp"

namespace kandrel::win32 {

// The Windows platform: Win32 event loop and windows, the Windows services, and the WebView2
// runtime found through its loader at run time.
//
// When the only window cannot be created (after the missing-runtime dialog, or any creation
// failure) the run ends as if its last window had closed: the exit event reaches the plugins, so
// the single-instance mutex and hand-over window are released and the state file is written,
// and the process ends with exit code 0. The failure is reported to nobody, and a process kept
// alive would only hold the single-instance lock unseen. For the same reason a web view whose
// runtime cannot be kept going reports platform::WebEngineGone, and the run ends the same way,
// with exit code 1.
class Platform final : public platform::Platform {
  public:
    // Declares per-monitor DPI awareness: make it before the first window.
    Platform();

    [[nodiscard]] platform::PlatformResult<std::unique_ptr<platform::EventLoop>> create_event_loop()
        override;
    [[nodiscard]] platform::PlatformResult<std::unique_ptr<platform::Window>> create_window(
        platform::EventLoop& loop, const window::WindowDefinition& definition) override;
    [[nodiscard]] bool detect_web_view_runtime() override;
    // A WebView2 web view filling `host`, a window of this platform. Its web context is joined
    // first; every later step is the WebView2 layer's (webview2/webview2_web_view.hpp).
    [[nodiscard]] platform::PlatformResult<std::unique_ptr<platform::WebView>> create_web_view(
        platform::Window& host, const window::WindowDefinition& definition,
        platform::WebViewSpec spec) override;
    [[nodiscard]] platform::Services& services() override { return services_; }

    [[nodiscard]] const webview::WebContextTable& web_contexts() const { return contexts_; }

  private:
    Services services_;
    webview::WebContextTable contexts_;
    // The event loop made last, on the thread that creates the windows and web views: answers
    // given to a web view on other threads are carried there. The shell keeps the loop until
    // every web view is gone.
    platform::EventLoop* loop_{nullptr};
};

}  // namespace kandrel::win32
