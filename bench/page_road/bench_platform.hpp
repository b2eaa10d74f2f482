#pragma once
// The Chromium platform as the page-road benchmark runs it: the page tests' known invoke key,
// and beside the shell's own schemes a "bench" scheme that the host answers itself, with no
// shell code on the way:
//   http://bench.localhost/empty   200 with an empty body, the baseline of one intercepted POST;
//   http://bench.localhost/shaped, /shaped_request, /shaped_reply, /reply_headers, /reply_body
//                                  POSTs with all or a part of an invoke's request and reply
//                                  form (road_stages.hpp);
//   http://bench.localhost/facts   the host's figures as JSON: "rss_kib" (resident memory of
//                                  this process now), "start_to_navigation_ms" (process start
//                                  to the first navigation, at the clock tick's resolution) and
//                                  "loaded_to_navigation_ms" (the program's static
//                                  initialisation to the same moment), "cpu_ms" (CPU time of this
//                                  process so far), "ipc_posts" and "ipc_preflights" (requests
//                                  of the shell's scheme so far), "stages" (RoadStages::totals).
// The event loop it makes forwards to the Chromium platform's and stamps the tasks posted to it
// from other threads, so that the stages show each hand-over of a call.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "bench/page_road/road_stages.hpp"
#include "tests/backends/chromium/fixed_key_platform.hpp"

namespace kandrel::bench {

class BenchPlatform final : public chromium::testing::FixedKeyPlatform {
  public:
    explicit BenchPlatform(std::chrono::steady_clock::time_point loaded) : loaded_{loaded} {}

    platform::PlatformResult<std::unique_ptr<platform::EventLoop>> create_event_loop() override;
    platform::PlatformResult<std::unique_ptr<platform::Window>> create_window(
        platform::EventLoop& loop, const window::WindowDefinition& definition) override;
    platform::PlatformResult<std::unique_ptr<platform::WebView>> create_web_view(
        platform::Window& host, const window::WindowDefinition& definition,
        platform::WebViewSpec spec) override;

  private:
    std::chrono::steady_clock::time_point loaded_;
    // Filled when the first web view has made its first navigation.
    std::shared_ptr<std::optional<double>> start_to_navigation_ms_ =
        std::make_shared<std::optional<double>>();
    std::shared_ptr<std::optional<double>> loaded_to_navigation_ms_ =
        std::make_shared<std::optional<double>>();
    // Every handler runs on the event-loop thread.
    struct IpcRequests {
        std::uint64_t posts{0};
        std::uint64_t preflights{0};
    };
    std::shared_ptr<IpcRequests> ipc_requests_ = std::make_shared<IpcRequests>();
    std::shared_ptr<RoadStages> stages_ = std::make_shared<RoadStages>();
};

}  // namespace kandrel::bench
