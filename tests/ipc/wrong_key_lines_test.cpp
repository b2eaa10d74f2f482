#include "src/ipc/wrong_key_lines.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/ipc/wrong_key_line.hpp"

namespace kandrel::ipc {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// The lines written, against a clock the test moves.
struct Recorded {
    std::chrono::steady_clock::time_point now{};
    std::vector<std::string> written;
    WrongKeyLines lines{[this] { return now; },
                        [this](std::string_view text) { written.emplace_back(text); }};

    void report(int calls) {
        for (int i = 0; i < calls; ++i) {
            lines.report("k" + std::to_string(i));
        }
    }
};

TEST(WrongKeyLines, TheCountLineNamesTheBoundAndEndsTheLine) {
    EXPECT_EQ(wrong_key_count_line(290),
              "page calls dropped: 290 more whose __CORVEL_INVOKE_KEY__ did not match this run's "
              "invoke key were left out (at most 10 such lines a second)\n");
}

TEST(WrongKeyLines, ASecondShowsItsFirstLinesAndCountsTheRestWhenItIsOver) {
    Recorded r;
    r.report(300);
    ASSERT_EQ(r.written.size(), kWrongKeyLinesPerSecond);
    EXPECT_EQ(r.written.front(), wrong_key_line("k0"));
    EXPECT_EQ(r.written.back(), wrong_key_line("k9"));

    // Still within the second: nothing more, neither from other calls nor from wrong keys.
    r.now += 999ms;
    r.lines.catch_up();
    r.report(1);
    EXPECT_EQ(r.written.size(), kWrongKeyLinesPerSecond);

    // Over: the next page call of any kind brings the count, once.
    r.now += 1ms;
    r.lines.catch_up();
    r.lines.catch_up();
    ASSERT_EQ(r.written.size(), kWrongKeyLinesPerSecond + 1);
    EXPECT_EQ(r.written.back(), wrong_key_count_line(291));

    // A new second begins with the next wrong key and shows lines again.
    r.now += 5s;
    r.report(11);
    EXPECT_EQ(r.written.size(), 2 * kWrongKeyLinesPerSecond + 1);
    r.lines.finish();
    EXPECT_EQ(r.written.back(), wrong_key_count_line(1));
    r.lines.finish();
    EXPECT_EQ(r.written.size(), 2 * kWrongKeyLinesPerSecond + 2);
}

// The count of the second before comes first, then the line of the call that began the next.
TEST(WrongKeyLines, AWrongKeyAfterTheSecondBringsTheCountBeforeItsLine) {
    Recorded r;
    r.report(12);
    r.now += 1s;
    r.lines.report("next");
    ASSERT_GE(r.written.size(), 2U);
    EXPECT_THAT(std::vector(r.written.end() - 2, r.written.end()),
                ElementsAre(wrong_key_count_line(2), wrong_key_line("next")));
}

// Seconds are counted from the first line of each, not from the clock's own seconds: a burst
// that straddles a clock second still gets one second's lines.
TEST(WrongKeyLines, TheSecondStartsWithItsFirstCall) {
    Recorded r;
    r.now += 900ms;
    r.report(5);
    r.now += 200ms;
    r.report(20);
    EXPECT_EQ(r.written.size(), kWrongKeyLinesPerSecond);
    r.lines.finish();
    EXPECT_EQ(r.written.back(), wrong_key_count_line(15));
}

TEST(WrongKeyLines, QuietCallsWriteNothing) {
    Recorded r;
    r.lines.catch_up();
    r.lines.finish();
    r.report(kWrongKeyLinesPerSecond);
    r.now += 10s;
    r.lines.catch_up();
    r.lines.finish();
    EXPECT_EQ(r.written.size(), kWrongKeyLinesPerSecond);
}

}  // namespace
}  // namespace kandrel::ipc
