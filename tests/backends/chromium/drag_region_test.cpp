// Drag regions of the frameless window under real mouse input: presses that the browser raises
// itself (trusted events) on regions of every kind, on clickable elements inside them, with the
// secondary button and with growing click counts, in the top page and in a cross-origin frame.
// The page judges each press by what its own listeners saw and by the commands it sent.

#include <gtest/gtest.h>

#include "tests/backends/chromium/page_test_support.hpp"

namespace kandrel::chromium {
namespace {

using namespace std::chrono_literals;

TEST(DragRegionsInTheBrowser, PressesDragOnlyWhereTheRegionsSay) {
    testing::Watchdog watchdog{240s};
    const testing::PageRun run = testing::run_pages(testing::page_sets() / "drag_regions", 180s);
    testing::expect_pages_passed(run);
}

}  // namespace
}  // namespace kandrel::chromium
