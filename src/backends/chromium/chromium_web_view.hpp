#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "src/backends/chromium/browser_process.hpp"
#include "src/backends/chromium/chromium_window.hpp"
#include "src/backends/chromium/devtools_client.hpp"
#include "src/backends/chromium/frame_addresses.hpp"
#include "src/backends/linux/linux_event_loop.hpp"
#include "src/platform/web_view.hpp"

namespace kandrel::chromium {

// A web view on a browser page target, driven over the DevTools protocol.
//
// The target's own session and every frame target below it (cross-origin frames run in
// targets of their own, attached automatically and held until they are set up) get the same
// settings, shim, page scripts and request filters before their first document. Every worker
// (dedicated and service workers below the page, shared workers of its browser context in the
// browser's own session) is held likewise until it has the request filters and the user agent.
// Sandboxed frames stay in their parent's process (browser_launch.hpp), whose setup they share,
// since the browser would start one of their own before it could be held. Requests that
// match a custom scheme, or that are for the application's own content addresses, are paused by
// the browser and handed to that handler; its answer, from any thread, fulfils them. Texts posted
// through window.chrome.webview reach `on_message` with the address the browser records for the
// posting document.
//
// Threading: event-loop thread, like the interface.
class ChromiumWebView final : public platform::WebView {
  public:
    // Takes the app window that the browser opened at start for `window`, or else opens a
    // browser window for it, and sets it up in the order of WebViewSpec; waits for each step,
    // serving the event loop meanwhile.
    [[nodiscard]] static platform::PlatformResult<std::unique_ptr<ChromiumWebView>> create(
        ChromiumWindow& window, platform::WebViewSpec spec, std::shared_ptr<BrowserProcess> browser,
        linux_platform::LinuxEventLoop& loop);

    ChromiumWebView(ChromiumWindow& window, platform::WebViewSpec spec,
                    std::shared_ptr<BrowserProcess> browser, std::string target_id,
                    std::string session_id, std::string browser_context);
    ~ChromiumWebView() override;

    [[nodiscard]] std::string_view label() const override { return spec_.label; }
    [[nodiscard]] platform::Window& window() override { return window_; }
    platform::PlatformResult<void> evaluate_script(std::string_view script) override;

    // Tests only: the connection and the page's own session, for what a browser test drives or
    // watches and the product never does (input that the browser raises itself, the console).
    [[nodiscard]] DevToolsClient& devtools_for_tests() const { return browser_->client(); }
    [[nodiscard]] const std::string& session_for_tests() const { return session_id_; }

  private:
    void watch();
    void on_session_event(const std::string& session, std::string_view method,
                          const json::Value& params);
    // Sets up a frame or worker target the browser attached paused, then lets it run.
    void attach_child(const json::Value& params);
    // A shared worker the browser attached in its own session, if it is this web view's to set up.
    void attach_shared_worker(const json::Value& params);
    void forget_child(const std::string& session);
    void on_request_paused(const std::string& session, const json::Value& params);
    // The handler of a custom scheme or of the application's own content that `url` is for;
    // null when the request is none of ours.
    [[nodiscard]] const platform::CustomSchemeHandler* handler_for(std::string_view url) const;
    void on_binding_called(const std::string& session, const json::Value& params);

    ChromiumWindow& window_;
    platform::WebViewSpec spec_;
    std::shared_ptr<BrowserProcess> browser_;
    std::string target_id_;
    std::string session_id_;
    std::string browser_context_;
    FrameAddresses frames_;
    std::vector<Subscription> subscriptions_;
    std::map<std::string, Subscription, std::less<>> children_;
    std::set<std::string, std::less<>> shared_workers_;  // the sessions this web view claimed
};

}  // namespace kandrel::chromium
