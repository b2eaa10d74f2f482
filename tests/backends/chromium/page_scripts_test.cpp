// The shell's page scripts as pages see them in the real engine, through the running program:
// every document, frames of any origin included, starts with globals of its own; the protected
// ones cannot be replaced; the path values, convertFileSrc and the callback registry; page API
// calls without a grant; and the grant of the apex host for a page in a frame.

#include <gtest/gtest.h>

#include "src/backends/chromium/json_members.hpp"
#include "tests/backends/chromium/page_test_support.hpp"

namespace kandrel::chromium {
namespace {

using namespace std::chrono_literals;

bool console_warned(const testing::PageRun& run, std::string_view text) {
    for (const json::Value& entry : run.road_of("console")) {
        if (string_member(entry, "type") == "warning" &&
            string_member(entry, "text").find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(PageScriptsInTheBrowser, EveryDocumentStartsWithTheShellsPageSide) {
    testing::Watchdog watchdog{240s};
    const testing::PageRun run = testing::run_pages(testing::page_sets() / "page_scripts", 180s);
    testing::expect_pages_passed(run);

    // That runCallback found nobody shows only on the console, in a warning naming the id.
    EXPECT_TRUE(console_warned(run, "3141592653")) << run.summary();
    const json::Value* once = run.note("one-shot id");
    ASSERT_NE(once, nullptr) << run.summary();
    EXPECT_TRUE(console_warned(run, once->dump())) << "the second run of the one-shot callback\n"
                                                   << run.summary();

    // The apex frame's call came through the custom scheme with the frame's own origin.
    bool apex_call = false;
    for (const json::Value& entry : run.road_of("scheme")) {
        apex_call = apex_call || (string_member(entry, "method") == "POST" &&
                                  string_member(entry, "command") == "plugin:window|is_maximized" &&
                                  string_member(entry, "origin") == "https://quellmark.example");
    }
    EXPECT_TRUE(apex_call) << run.summary();
}

}  // namespace
}  // namespace kandrel::chromium
