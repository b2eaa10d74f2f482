// Host events in the real engine: a page that the test program lets listen hears its window's
// resize, blur and focus through the page API's handlers.

#include <gtest/gtest.h>

#include "tests/backends/chromium/page_test_support.hpp"

namespace kandrel::chromium {
namespace {

using namespace std::chrono_literals;

TEST(HostEventsInTheBrowser, APageHearsResizeBlurAndFocusThroughThePageApi) {
    testing::Watchdog watchdog{240s};
    const testing::PageRun run = testing::run_pages(testing::page_sets() / "host_events", 180s, {},
                                                    {{"KANDREL_TEST_ADMIT_LISTEN", "1"}});
    testing::expect_pages_passed(run);
    EXPECT_EQ(run.standard_error, "");
}

}  // namespace
}  // namespace kandrel::chromium
