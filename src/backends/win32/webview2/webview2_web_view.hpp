#pragma once
// A web view of the WebView2 runtime inside a top-level window of ours.

// clang-format off
#include <windows.h>
// clang-format on

#include <memory>
#include <string>
#include <string_view>

#include "src/backends/win32/system/shell_drop_target.hpp"
#include "src/backends/win32/system/top_level_window.hpp"
#include "src/backends/win32/system/web_view_host_window.hpp"
#include "src/backends/win32/webview2/custom_scheme_requests.hpp"
#include "src/backends/win32/webview2/loop_poster.hpp"
#include "src/backends/win32/webview2/web_view_objects.hpp"
#include "src/backends/win32/webview2/webview2_loader.hpp"
#include "src/platform/event_loop.hpp"
#include "src/platform/web_view.hpp"
#include "src/webview/web_context_table.hpp"

namespace kandrel::win32::webview2 {

// Threading: event-loop thread, like the interface; the custom schemes' responders may be
// called from any thread and are carried to `loop`.
class WebView2WebView final : public platform::WebView {
  public:
    // Puts the thread in a single-threaded apartment, makes the host window in `window` and
    // the runtime's objects in it in the order of WebViewSpec, with `shim` first among the
    // scripts, then takes drops for the shell and puts the resize border overlay on top. From
    // then on the web view follows the window's size, hears of its every move and takes the
    // keyboard focus whenever the window gets it. On failure everything made so far, the host
    // window included, is gone again.
    [[nodiscard]] static platform::PlatformResult<std::unique_ptr<WebView2WebView>> create(
        TopLevelWindow& window, platform::EventLoop& loop, platform::WebViewSpec spec,
        std::string_view shim, webview::WebContextRecord context);

    // Closes the controller, gives up the drop targets and destroys the host window; requests
    // still open are released unanswered.
    ~WebView2WebView() override;

    [[nodiscard]] std::string_view label() const override { return label_; }
    [[nodiscard]] platform::Window& window() override { return window_; }
    // ExecuteScript: scripts start in the order they are evaluated; their results are not read.
    platform::PlatformResult<void> evaluate_script(std::string_view script) override;

    [[nodiscard]] const webview::WebContextRecord& web_context() const noexcept { return context_; }

  private:
    WebView2WebView(TopLevelWindow& window, std::string label, webview::WebContextRecord context,
                    WebView2Loader loader);

    TopLevelWindow& window_;
    std::string label_;
    webview::WebContextRecord context_;
    // Declared first, released last: the runtime's objects were made by code behind it.
    WebView2Loader loader_;
    std::unique_ptr<WebViewHostWindow> host_;
    std::shared_ptr<LoopPoster> poster_;
    std::shared_ptr<CustomSchemeRequests> requests_;
    WebViewObjects objects_;
    ShellDropTargets drops_;
    ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> script_done_;
};

}  // namespace kandrel::win32::webview2
