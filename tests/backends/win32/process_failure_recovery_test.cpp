// The answers to the runtime's process failures over time: reloads of a lost page, a new web view
// for a lost browser process, and the end once the runtime keeps failing.

#include "src/backends/win32/webview2/process_failure_recovery.hpp"

#include <chrono>
#include <string>
#include <vector>

#include "tests/backends/win32/check.hpp"

namespace {

namespace wv = kandrel::win32::webview2;
using kandrel::win32::testing::check_equal;
using Kind = wv::ProcessFailedKind;
using std::chrono::seconds;

// Gives each Recovery value the name the cases below use, so a failed check prints a readable
// answer. "?" is returned only for a value outside the four named enumerators.
std::string recovery_name(wv::Recovery recovery) {
    switch (recovery) {
        case wv::Recovery::none:
            return "none";
        case wv::Recovery::reload:
            return "reload";
        case wv::Recovery::recreate:
            return "recreate";
        case wv::Recovery::end_run:
            return "end run";
    }
    return "?";
}

// Each case gets a fresh ProcessFailureRecovery and feeds it its failures in order, so each answer
// depends on the failures before it in the same case. For example, in the second case the renderer
// failure at 30 s follows three reloads within the minute, so it gets "recreate"; the next
// failure, at 40 s, gets "end run".
KANDREL_TEST(webview2_process_failures_are_answered_by_kind_and_by_their_count_in_a_minute) {
    // One failure given to answer(): its kind, its offset from the shared start, and the name of
    // the answer expected.
    struct Failure {
        Kind kind;
        seconds at;
        const char* answer;
    };
    // The kinds of Microsoft's list that the runtime recovers from by itself.
    constexpr Kind frame_renderer{3};
    constexpr Kind utility{4};
    constexpr Kind gpu{6};
    constexpr Kind unknown_process{9};
    // Worked limits: in the third case the failure at 61 s still reloads, because the reload at 1
    // s is exactly 60 s old and no longer counts. The second failure at 61 s finds reloads at 2,
    // 60 and 61 s in the minute and gets "recreate". In the browser case the failure at 60 s comes
    // a full minute after the one at 0 s and recreates again. The failure at 119 s comes 59 s
    // after the one at 60 s and ends the run.
    const struct {
        const char* what;
        std::vector<Failure> failures;
    } cases[] = {
        {"sub-frame, utility, GPU and unknown processes are left to the runtime, uncounted",
         {{frame_renderer, seconds{0}, "none"},
          {utility, seconds{1}, "none"},
          {gpu, seconds{2}, "none"},
          {unknown_process, seconds{3}, "none"},
          {Kind::browser_process_exited, seconds{4}, "recreate"}}},
        {"the main frame's renderer: three reloads a minute, exited or unresponsive alike, then "
         "a new web view, then the end",
         {{Kind::render_process_exited, seconds{0}, "reload"},
          {Kind::render_process_unresponsive, seconds{10}, "reload"},
          {Kind::render_process_exited, seconds{20}, "reload"},
          {Kind::render_process_unresponsive, seconds{30}, "recreate"},
          {Kind::render_process_exited, seconds{40}, "end run"}}},
        {"a reload a minute old no longer counts",
         {{Kind::render_process_exited, seconds{0}, "reload"},
          {Kind::render_process_exited, seconds{1}, "reload"},
          {Kind::render_process_exited, seconds{2}, "reload"},
          {Kind::render_process_exited, seconds{60}, "reload"},
          {Kind::render_process_exited, seconds{61}, "reload"},
          {Kind::render_process_exited, seconds{61}, "recreate"}}},
        {"the browser process: a new web view once a minute; a second failure within it ends",
         {{Kind::browser_process_exited, seconds{0}, "recreate"},
          {Kind::browser_process_exited, seconds{60}, "recreate"},
          {Kind::browser_process_exited, seconds{119}, "end run"}}},
        {"a reload does not use up the new web view",
         {{Kind::render_process_exited, seconds{0}, "reload"},
          {Kind::browser_process_exited, seconds{1}, "recreate"},
          {Kind::render_process_exited, seconds{2}, "reload"}}},
    };
    // One hour past the clock's zero point. Every instant tested lies at or after this point, and
    // so does any instant up to an hour before it.
    const auto start = wv::ProcessFailureRecovery::Clock::time_point{} + std::chrono::hours{1};
    for (const auto& test : cases) {
        // A new object for each case, so no count carries over from one case into the next.
        wv::ProcessFailureRecovery recovery;
        int number = 0;
        for (const Failure& failure : test.failures) {
            ++number;
            // The message names the case and the 1-based position of the failure, e.g. "a reload a
            // minute old no longer counts, failure 6".
            check_equal(recovery_name(recovery.answer(failure.kind, start + failure.at)),
                        std::string{failure.answer},
                        std::string{test.what} + ", failure " + std::to_string(number));
        }
    }
}

}  // namespace
