#pragma once

#include <memory>
#include <set>
#include <string>

#include "src/platform/chromium/browser_launch.hpp"
#include "src/platform/chromium/devtools_client.hpp"
#include "src/platform/linux/child_process.hpp"
#include "src/platform/linux/linux_event_loop.hpp"
#include "src/platform/platform_error.hpp"

namespace kandrel::chromium {

// How long a browser may take to answer its first command.
inline constexpr std::chrono::milliseconds browser_start_bound{30000};
// How long one command of web-view creation may take.
inline constexpr std::chrono::milliseconds command_bound{15000};

// One running browser (one per profile folder) and the DevTools connection to it.
//
// It keeps pages from opening windows of their own: a page target that another page opened
// (a link to a new window, window.open) and every developer-tools window are closed as soon
// as they appear, as a web view without a new-window hook and without developer tools would.
//
// Threading: event-loop thread.
class BrowserProcess {
  public:
    // Starts the browser with `launch` and waits for its first answer.
    [[nodiscard]] static platform::PlatformResult<std::shared_ptr<BrowserProcess>> launch(
        const BrowserLaunch& launch, linux_platform::LinuxEventLoop& loop);

    BrowserProcess(linux_platform::ChildProcess process, std::shared_ptr<DevToolsClient> client,
                   bool headless);
    BrowserProcess(const BrowserProcess&) = delete;
    BrowserProcess& operator=(const BrowserProcess&) = delete;
    // Asks the browser to close, then ends it.
    ~BrowserProcess();

    [[nodiscard]] DevToolsClient& client() { return *client_; }
    [[nodiscard]] const std::shared_ptr<DevToolsClient>& shared_client() const { return client_; }
    [[nodiscard]] bool headless() const { return headless_; }

    // The targets of our web views, which are never closed as strays.
    void adopt_target(const std::string& target_id) { ours_.insert(target_id); }
    void release_target(const std::string& target_id) { ours_.erase(target_id); }

  private:
    void watch_targets();

    linux_platform::ChildProcess process_;
    std::shared_ptr<DevToolsClient> client_;
    bool headless_;
    std::set<std::string> ours_;
    Subscription targets_;
};

}  // namespace kandrel::chromium
