#pragma once

#include <memory>
#include <string_view>

#include "tests/backends/chromium/fixed_key_platform.hpp"
#include "tests/backends/chromium/road_log.hpp"

namespace kandrel::chromium::testing {

// A posted text that starts with this is a request for mouse input, not a page call: the JSON
// after it holds `x` and `y` (CSS pixels of the top page), `button` ("left", "middle" or
// "right", default "left") and `clickCount` (default 1).
inline constexpr std::string_view input_request_prefix = "kandrel-test-input:";
// A request header (or message option header) naming the test case a call belongs to; the road
// log records it.
inline constexpr std::string_view case_header = "Kandrel-Test-Case";
// A custom-scheme request with this header, and its preflight, are answered without the CORS
// headers: the browser blocks the answer and the page sees a failed request.
inline constexpr std::string_view fail_header = "Kandrel-Test-Fail";

// The Chromium platform as the page tests run it: a known invoke key (zero random bytes), and
// around each web view the seams that a page reaches (the list above), with what reached the
// host written to the road log:
//   {"road": "scheme" | "blocked", "method", "command", "origin", "case", "bytes" (of the body)}
//     per custom-scheme request, "blocked" when it was made to fail;
//   {"road": "reply", "command", "status", "response" (the Corvel-Response header), "body"
//     (its first 200 bytes)} when the host answers a POST of the custom scheme;
//   {"road": "app-content", "method", "url", "status"} when the host answers a request for the
//     application's own content addresses;
//   {"road": "message", "command", "blocked" (customProtocolIpcBlocked, null when absent),
//     "case", "document"} per posted page call;
//   {"road": "console", "type", "text"} and {"road": "exception", "text"} of the top page.
class PageTestPlatform final : public FixedKeyPlatform {
  public:
    explicit PageTestPlatform(std::shared_ptr<RoadLog> log) : log_{std::move(log)} {}

    platform::PlatformResult<std::unique_ptr<platform::WebView>> create_web_view(
        platform::Window& host, const window::WindowDefinition& definition,
        platform::WebViewSpec spec) override;

  private:
    std::shared_ptr<RoadLog> log_;
};

}  // namespace kandrel::chromium::testing
