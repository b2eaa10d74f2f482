// The six granted window commands through the page API, from the page: each answers as it
// should and changes the window the page sits in; closing the window ends the program with 0
// and leaves the state the commands made in the window-state file.

#include <gtest/gtest.h>

#include "src/backends/chromium/json_members.hpp"
#include "tests/backends/chromium/page_test_support.hpp"

namespace kandrel::chromium {
namespace {

using namespace std::chrono_literals;

TEST(WindowCommandsInTheBrowser, EachGrantedCommandAnswersAndChangesTheWindow) {
    testing::Watchdog watchdog{240s};
    const testing::PageRun run = testing::run_pages(testing::page_sets() / "window_commands", 180s);
    testing::expect_pages_passed(run);
    EXPECT_EQ(run.note("close rejected"), nullptr) << run.summary();
    EXPECT_EQ(run.standard_error, "");

    // Whether the page still hears the answer to close races with the end of its window; the
    // host gave it all the same.
    bool close_answered = false;
    for (const json::Value& reply : run.road_of("reply")) {
        close_answered =
            close_answered ||
            (string_member(reply, "command") == "plugin:window|close" &&
             string_member(reply, "response") == "ok" && string_member(reply, "body") == "null");
    }
    EXPECT_TRUE(close_answered) << run.summary();

    // The last state: maximised by the toggle after the minimise, then hidden.
    const auto state = json::Value::parse(run.state_file, nullptr, false);
    ASSERT_TRUE(state.is_object() && state.contains("main")) << run.state_file;
    EXPECT_EQ(bool_member(state["main"], "maximized"), true) << run.state_file;
    EXPECT_EQ(bool_member(state["main"], "visible"), false) << run.state_file;
}

}  // namespace
}  // namespace kandrel::chromium
