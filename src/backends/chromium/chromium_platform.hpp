#pragma once

#include <map>
#include <memory>

#include "src/backends/chromium/browser_process.hpp"
#include "src/backends/chromium/chromium_window.hpp"
#include "src/backends/linux/linux_event_loop.hpp"
#include "src/backends/linux/linux_services.hpp"
#include "src/platform/platform.hpp"
#include "src/webview/web_context_table.hpp"

namespace kandrel::chromium {

// The platform of the Linux build: the Linux services and event loop, and Chromium in place
// of the WebView2 runtime, one browser process per profile folder.
class ChromiumPlatform final : public platform::Platform {
  public:
    ChromiumPlatform();
    ~ChromiumPlatform() override;

    [[nodiscard]] platform::PlatformResult<std::unique_ptr<platform::EventLoop>> create_event_loop()
        override;
    [[nodiscard]] platform::PlatformResult<std::unique_ptr<platform::Window>> create_window(
        platform::EventLoop& loop, const window::WindowDefinition& definition) override;
    // Whether a browser is there to start (see locate_browser).
    [[nodiscard]] bool detect_web_view_runtime() override;
    [[nodiscard]] platform::PlatformResult<std::unique_ptr<platform::WebView>> create_web_view(
        platform::Window& host, const window::WindowDefinition& definition,
        platform::WebViewSpec spec) override;
    [[nodiscard]] platform::Services& services() override { return services_; }

    [[nodiscard]] const webview::WebContextTable& web_contexts() const { return contexts_; }

  private:
    // The web view of create_web_view, without the report of a failure.
    platform::PlatformResult<std::unique_ptr<platform::WebView>> make_web_view(
        ChromiumWindow& window, platform::WebViewSpec spec);
    // The running browser of the web view's profile folder, or a new one; a new headed browser
    // opens its app window for `window` at once.
    platform::PlatformResult<std::shared_ptr<BrowserProcess>> browser_for(
        const ChromiumWindow& window, const platform::WebViewSpec& spec);

    linux_platform::LinuxServices services_;
    webview::WebContextTable contexts_;
    // Event-loop thread. The running browsers by profile folder; each lives while a web view
    // or window of it does.
    std::map<webview::WebContextKey, std::weak_ptr<BrowserProcess>> browsers_;
};

}  // namespace kandrel::chromium
