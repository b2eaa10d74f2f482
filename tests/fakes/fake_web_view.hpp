#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/web_view.hpp"

namespace kandrel::fakes {

class FakePlatform;
class FakeWindow;

// Where the answer to one custom-scheme request arrives; it may be given on any thread.
class FakeResponseSlot {
  public:
    void fulfil(platform::HttpResponse response);
    [[nodiscard]] bool answered() const;
    // The answer, waiting at most `timeout` for it.
    [[nodiscard]] std::optional<platform::HttpResponse> wait_for(
        std::chrono::milliseconds timeout) const;
    // How many times the responder was called (a correct host calls it once).
    [[nodiscard]] int answer_count() const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable ready_;
    std::optional<platform::HttpResponse> response_;
    int answers_{0};
};

// A web view that records the scripts evaluated in it and lets a test act as the page:
// send custom-scheme requests and post texts.
class FakeWebView final : public platform::WebView {
  public:
    FakeWebView(FakePlatform& owner, FakeWindow& window, platform::WebViewSpec spec);
    ~FakeWebView() override;

    [[nodiscard]] std::string_view label() const override { return spec_.label; }
    [[nodiscard]] platform::Window& window() override;
    platform::PlatformResult<void> evaluate_script(std::string_view script) override;

    // Test side (event-loop thread, as the web engine would be).
    [[nodiscard]] const platform::WebViewSpec& spec() const { return spec_; }
    [[nodiscard]] FakeWindow& fake_window() { return window_; }
    [[nodiscard]] const std::vector<std::string>& evaluated_scripts() const { return scripts_; }
    // The page requests `request.url` of the custom scheme `scheme`. Without such a scheme the
    // request is answered at once with status 404, as a web engine answers an unknown address.
    std::shared_ptr<FakeResponseSlot> send_request(std::string_view scheme,
                                                   platform::HttpRequest request);
    // The page at `document_url` posts `text`; false when the web view has no message hook.
    bool post_message(std::string document_url, std::string text);

  private:
    FakePlatform& owner_;
    FakeWindow& window_;
    platform::WebViewSpec spec_;
    std::vector<std::string> scripts_;
};

}  // namespace kandrel::fakes
