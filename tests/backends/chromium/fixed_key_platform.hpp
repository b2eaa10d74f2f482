#pragma once

#include <functional>
#include <memory>

#include "src/backends/chromium/chromium_platform.hpp"
#include "tests/backends/chromium/zero_random_services.hpp"

namespace kandrel::chromium::testing {

// The Chromium platform with a known invoke key (its random source gives zero bytes) and
// everything else as it is. The programs that tests and benchmarks start run on it, or on a
// platform made from it that wraps some of its calls.
class FixedKeyPlatform : public platform::Platform {
  public:
    platform::PlatformResult<std::unique_ptr<platform::EventLoop>> create_event_loop() override;
    platform::PlatformResult<std::unique_ptr<platform::Window>> create_window(
        platform::EventLoop& loop, const window::WindowDefinition& definition) override;
    bool detect_web_view_runtime() override;
    platform::PlatformResult<std::unique_ptr<platform::WebView>> create_web_view(
        platform::Window& host, const window::WindowDefinition& definition,
        platform::WebViewSpec spec) override;
    platform::Services& services() override { return services_; }

  private:
    ChromiumPlatform inner_;
    ZeroRandomServices services_{inner_.services()};
};

// Replaces the handler of the shell's page-call scheme ("ipc") in `spec`, if it has one, with
// what `wrap` makes of it.
void wrap_page_call_scheme(
    platform::WebViewSpec& spec,
    const std::function<platform::CustomSchemeHandler(platform::CustomSchemeHandler)>& wrap);

}  // namespace kandrel::chromium::testing
