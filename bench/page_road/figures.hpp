#pragma once
// The figures of one run of the page-road benchmark, read from the notes its page left.

#include <expected>
#include <string>
#include <utility>
#include <vector>

#include "bench/page_road/road_stages.hpp"
#include "tests/backends/chromium/page_test_support.hpp"

namespace kandrel::bench {

using Figures = std::vector<std::pair<std::string, double>>;

// Per call: the whole call of each road (invoke_us, invoke_by_hand_us, refused_us,
// bare_fetch_us, and shaped_fetch_us, shaped_request_fetch_us, shaped_reply_fetch_us,
// reply_headers_fetch_us, reply_body_fetch_us), and its synchronous part in the page
// ("page_sync_<road>_us"); road_ratio (invoke to bare), road_ratio_by_hand (the page's own
// request of the shell's scheme to bare) and road_ratio_shaped (shaped to bare); rss_kib,
// start_to_navigation_ms and loaded_to_navigation_ms, ipc_posts and ipc_preflights, the host's
// CPU time per timed call, and per road "stage_<road>_<stage>" (per-call means of RoadStages);
// an error when the run failed a case or left a figure out.
[[nodiscard]] std::expected<Figures, std::string> read_figures(
    const chromium::testing::PageRun& run);

}  // namespace kandrel::bench
