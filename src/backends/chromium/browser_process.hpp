#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "src/backends/chromium/browser_launch.hpp"
#include "src/backends/chromium/devtools_client.hpp"
#include "src/backends/linux/child_process.hpp"
#include "src/backends/linux/last_error_line.hpp"
#include "src/backends/linux/linux_event_loop.hpp"
#include "src/platform/platform_error.hpp"

namespace kandrel::chromium {

// How long a browser may take to answer its first command: a browser that has not answered by
// then is taken for one that never will (one that starts answers within a second or two).
inline constexpr std::chrono::milliseconds browser_start_bound{10000};
// How long one command of web-view creation may take.
inline constexpr std::chrono::milliseconds command_bound{15000};

// One running browser (one per profile folder) and the DevTools connection to it.
//
// A headed browser opens an app window at start (BrowserLaunch::app_window); the first web
// view of the browser takes it over as its window.
//
// It keeps pages from opening windows of their own: a page target that another page opened
// (a link to a new window, window.open) and every developer-tools window are closed as soon
// as they appear, as a web view without a new-window hook and without developer tools would.
//
// Threading: event-loop thread.
class BrowserProcess {
  public:
    // Starts the browser with `launch` and waits for its first answer. A browser that ends
    // first, closes its pipe or does not answer in time is ended, and the error says which,
    // with the last line the browser wrote to its standard error.
    [[nodiscard]] static platform::PlatformResult<std::shared_ptr<BrowserProcess>> launch(
        const BrowserLaunch& launch, linux_platform::LinuxEventLoop& loop);

    BrowserProcess(linux_platform::ChildProcess process, std::shared_ptr<DevToolsClient> client,
                   std::unique_ptr<linux_platform::LastErrorLine> errors, bool headless);
    BrowserProcess(const BrowserProcess&) = delete;
    BrowserProcess& operator=(const BrowserProcess&) = delete;
    // Asks the browser to close, then ends it.
    ~BrowserProcess();

    [[nodiscard]] DevToolsClient& client() { return *client_; }
    [[nodiscard]] const std::shared_ptr<DevToolsClient>& shared_client() const { return client_; }
    [[nodiscard]] bool headless() const { return headless_; }

    // The page target of the app window the browser opened at start, waiting for it up to
    // `bound` while serving the loop; once only. None when there is none (any more).
    [[nodiscard]] std::optional<std::string> take_app_window(linux_platform::LinuxEventLoop& loop,
                                                             std::chrono::milliseconds bound);

    // The targets of our web views, which are never closed as strays.
    void adopt_target(const std::string& target_id) { ours_.insert(target_id); }
    void release_target(const std::string& target_id) { ours_.erase(target_id); }

    // The browser attaches a shared worker in its own session, where every web view sees it;
    // the first web view of the worker's browser context to claim its session sets it up.
    [[nodiscard]] bool claim_shared_worker(const std::string& session) {
        return shared_workers_.insert(session).second;
    }
    void release_shared_worker(const std::string& session) { shared_workers_.erase(session); }

  private:
    void watch_targets();

    linux_platform::ChildProcess process_;
    std::shared_ptr<DevToolsClient> client_;
    // Drained for the browser's whole life, as a full pipe would stop it.
    std::unique_ptr<linux_platform::LastErrorLine> errors_;
    bool headless_;
    bool launched_with_app_window_{false};
    // Launched with an app window that no web view has taken yet; its target once seen.
    bool app_window_pending_{false};
    std::string app_window_target_;
    std::set<std::string> ours_;
    std::set<std::string> shared_workers_;
    Subscription targets_;
};

}  // namespace kandrel::chromium
