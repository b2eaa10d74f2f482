#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/platform.hpp"
#include "tests/fakes/fake_event_loop.hpp"
#include "tests/fakes/fake_services.hpp"
#include "tests/fakes/fake_web_view.hpp"
#include "tests/fakes/fake_window.hpp"

namespace kandrel::fakes {

// Settings a test may change before the platform is used.
struct FakePlatformSettings {
    bool runtime_installed{true};
    std::optional<std::string> event_loop_failure;
    std::optional<std::string> window_failure;
    std::optional<std::string> web_view_failure;
    std::vector<platform::Monitor> monitors{{{0, 0}, {1920, 1080}}};
};

// An in-memory platform. It keeps a timeline of what it was asked to do (creating and releasing
// loops, windows and web views), which tests may extend with entries of their own to check the
// order of events across the shell.
class FakePlatform final : public platform::Platform {
  public:
    explicit FakePlatform(std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>());
    ~FakePlatform() override;

    [[nodiscard]] platform::PlatformResult<std::unique_ptr<platform::EventLoop>> create_event_loop()
        override;
    [[nodiscard]] platform::PlatformResult<std::unique_ptr<platform::Window>> create_window(
        platform::EventLoop& loop, const window::WindowDefinition& definition) override;
    [[nodiscard]] bool detect_web_view_runtime() override;
    [[nodiscard]] platform::PlatformResult<std::unique_ptr<platform::WebView>> create_web_view(
        platform::Window& host, const window::WindowDefinition& definition,
        platform::WebViewSpec spec) override;
    [[nodiscard]] platform::Services& services() override { return services_; }

    // Test side.
    FakePlatformSettings settings;
    [[nodiscard]] FakeServices& fake_services() { return services_; }
    // The loop made last; null before.
    [[nodiscard]] FakeEventLoop* loop() const;
    // A live window or web view by label; null when there is none.
    [[nodiscard]] FakeWindow* window(std::string_view label) const;
    [[nodiscard]] FakeWebView* web_view(std::string_view label) const;
    [[nodiscard]] std::size_t live_windows() const;
    void record(std::string entry);
    [[nodiscard]] std::vector<std::string> timeline() const;

    // Bookkeeping of the fakes themselves.
    void register_window(FakeWindow& window);
    void unregister_window(FakeWindow& window);
    void register_web_view(FakeWebView& web_view);
    void unregister_web_view(FakeWebView& web_view);

  private:
    FakeServices services_;
    mutable std::mutex mutex_;
    FakeEventLoop* loop_{nullptr};
    std::vector<FakeWindow*> windows_;
    std::vector<FakeWebView*> web_views_;
    std::vector<std::string> timeline_;
};

}  // namespace kandrel::fakes
