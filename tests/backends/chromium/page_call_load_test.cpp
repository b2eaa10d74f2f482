// Page calls under load in the real engine: 500 parallel calls, one with a 20 MB argument and
// 300 with a wrong key leave the program answering, and standard error stays bounded.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "src/backends/chromium/json_members.hpp"
#include "src/ipc/wrong_key_lines.hpp"
#include "tests/backends/chromium/page_test_support.hpp"

namespace kandrel::chromium {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kShownLine = "page call dropped: the __CORVEL_INVOKE_KEY__";
constexpr std::string_view kCountLine = "page calls dropped: ";

TEST(PageCallLoadInTheBrowser, ParallelLargeAndWrongKeyCallsLeaveTheProgramAnswering) {
    testing::Watchdog watchdog{300s};
    const testing::PageRun run = testing::run_pages(testing::page_sets() / "page_call_load", 240s);
    testing::expect_pages_passed(run);

    std::size_t wrong_keys_seen = 0;
    std::size_t largest = 0;
    for (const json::Value& entry : run.road_of("scheme")) {
        if (string_member(entry, "method") != "POST") {
            continue;
        }
        const std::string which = string_member(entry, "case");
        wrong_keys_seen += which == "wrong-key" ? 1U : 0U;
        if (which == "big") {
            largest = static_cast<std::size_t>(integer_member(entry, "bytes").value_or(0));
        }
    }
    EXPECT_EQ(wrong_keys_seen, 300U) << run.summary();
    EXPECT_GT(largest, std::size_t{20} << 20) << "the large call reached the host whole";

    // Every line is a wrong key's or a count; together they account for every wrong key.
    std::istringstream lines{run.standard_error};
    std::size_t line_count = 0;
    std::size_t shown = 0;
    std::size_t counted = 0;
    for (std::string line; std::getline(lines, line);) {
        ++line_count;
        if (line.starts_with(kShownLine)) {
            ++shown;
        } else if (line.starts_with(kCountLine)) {
            counted += std::strtoull(line.c_str() + kCountLine.size(), nullptr, 10);
        } else {
            ADD_FAILURE() << "an unexpected line: " << line;
        }
    }
    EXPECT_EQ(shown + counted, wrong_keys_seen) << run.standard_error;
    // The burst lasts well under three seconds, which allow this many lines at most.
    EXPECT_LE(line_count, 3 * (ipc::kWrongKeyLinesPerSecond + 1)) << run.standard_error;
    EXPECT_GE(shown, ipc::kWrongKeyLinesPerSecond);
    EXPECT_GT(counted, 0U) << run.standard_error;
}

}  // namespace
}  // namespace kandrel::chromium
