#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "src/backends/linux/child_process.hpp"
#include "src/backends/linux/unique_fd.hpp"

namespace kandrel::chromium::testing {

// Ends the test process when a browser test hangs, so that it fails instead of blocking CI.
class Watchdog {
  public:
    explicit Watchdog(std::chrono::seconds bound);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    std::mutex mutex_;
    std::condition_variable done_changed_;
    bool done_{false};
    std::thread thread_;
};

// One request the frontend server saw.
struct ServedRequest {
    std::string method;
    std::string host;
    std::string path;
    std::string user_agent;
};

// The hosted frontend of the tests: tls_server.py over a throw-away certificate, serving
// `root`/<host>/<path>.
class FrontendServer {
  public:
    explicit FrontendServer(const std::filesystem::path& root);
    ~FrontendServer();
    FrontendServer(const FrontendServer&) = delete;
    FrontendServer& operator=(const FrontendServer&) = delete;

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::vector<ServedRequest> requests() const;

  private:
    void read_log();

    linux_platform::ChildProcess process_;
    linux_platform::UniqueFd input_;
    linux_platform::UniqueFd output_;
    int port_{0};
    mutable std::mutex mutex_;
    std::vector<ServedRequest> requests_;
    std::thread reader_;
};

// A fresh folder under the system's temporary folder, removed with the object.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, std::string_view text);

// The additional browser arguments every browser test runs with: no sandbox (the tests run as
// root), nothing that dials out, the frontend hosts mapped to the server, its certificate
// accepted; `more_host_rules`, when given, is added to the host mappings ("MAP a.example
// 127.0.0.1:8080, ...").
[[nodiscard]] std::string test_browser_arguments(int port, std::string_view more_host_rules = {});

// Makes the environment of a headless browser test: no display, the arguments above.
void prepare_browser_environment(int port);

// An X server of its own for a headed browser: Xvfb with one 1920 by 1080 screen and no
// window manager, on a display number it picks itself; ended with the object.
class VirtualDisplay {
  public:
    VirtualDisplay();   // throws when the server does not start
    ~VirtualDisplay();  // lets the server clean up its lock and socket
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    [[nodiscard]] const std::string& name() const { return name_; }  // ":<number>"

  private:
    linux_platform::ChildProcess process_;
    std::string name_;
};

// A window that an X server shows at the top level, as the server has it.
struct ShownWindow {
    std::string id;
    int x{0};
    int y{0};
    int width{0};
    int height{0};
};

// The windows that `display` shows at the top level (mapped children of the root window, popups
// and bubbles included), by xdotool.
[[nodiscard]] std::vector<ShownWindow> shown_windows(const std::string& display);

// The browsers this process started (children whose command line holds the DevTools pipe).
[[nodiscard]] std::vector<int> browser_children(int parent);

}  // namespace kandrel::chromium::testing
