// focus_window's rules and its left-Alt retry, and the caption press that starts a drag.

#include <windows.h>

#include <string>
#include <vector>

#include "context/window/main_window_definition.hpp"
#include "src/backends/win32/system/focus_window.hpp"
#include "src/backends/win32/system/top_level_window.hpp"
#include "src/backends/win32/system/window_drag.hpp"
#include "tests/backends/win32/check.hpp"
#include "tests/backends/win32/test_support.hpp"

namespace {

using kandrel::win32::testing::check;
using kandrel::win32::testing::check_equal;

// focus_with_steps receives every system call as a function, so each case sets the window state
// and the system's answers and records the calls made.
KANDREL_TEST(focus_rules_and_the_left_alt_retry) {
    struct Case {
        const char* name;
        bool visible;
        bool minimized;
        bool foreground;
        std::vector<bool> grants;  // the system's answers to make_foreground, in turn
        // F marks each make_foreground call and A each left-Alt press.
        std::string steps;
        bool ok;
    };
    // Hidden, minimised or already-foreground windows need no call and succeed. A refusal is
    // followed by one Alt press and one more try, and a second refusal is an error.
    const Case cases[] = {
        {"hidden", false, false, false, {true}, "", true},
        {"minimised", true, true, false, {true}, "", true},
        {"already in front", true, false, true, {true}, "", true},
        {"granted at once", true, false, false, {true}, "F", true},
        {"granted after Alt", true, false, false, {false, true}, "FAF", true},
        {"refused twice", true, false, false, {false, false}, "FAF", false},
    };
    for (const Case& one : cases) {
        std::string steps;
        std::size_t asked = 0;
        const auto result = kandrel::win32::focus_with_steps(kandrel::win32::FocusSteps{
            .is_visible = [&] { return one.visible; },
            .is_minimized = [&] { return one.minimized; },
            .is_foreground = [&] { return one.foreground; },
            .make_foreground =
                [&] {
                    steps += 'F';
                    // Answers past the end of grants count as refusals.
                    return asked < one.grants.size() && one.grants[asked++];
                },
            .press_left_alt = [&] { steps += 'A'; },
        });
        check_equal(steps, one.steps, one.name);
        check_equal(result.has_value(), one.ok, one.name);
    }
}

KANDREL_TEST(focus_window_brings_a_visible_window_forward_and_leaves_a_hidden_one) {
    auto definition = kandrel::window::make_main_window_definition("Kandrel");
    auto first = kandrel::win32::TopLevelWindow::create(definition);
    auto second = kandrel::win32::TopLevelWindow::create(definition);
    check(first && second, "two windows");
    if (!first || !second) {
        return;
    }
    // Messages from creating the windows are handled before focus is asked for.
    kandrel::win32::testing::pump_pending();
    check((*first)->set_focus().has_value(), "focus the first");
    check(GetForegroundWindow() == (*first)->handle(), "the first is in front");
    (void)(*second)->hide();
    // set_focus on a hidden window returns success without bringing it forward or showing it.
    check((*second)->set_focus().has_value(), "focusing a hidden window succeeds");
    check(GetForegroundWindow() == (*first)->handle(), "and changes nothing");
    check(IsWindowVisible((*second)->handle()) == FALSE, "the hidden window stays hidden");
}

KANDREL_TEST(drag_posts_a_caption_press_at_the_cursor) {
    // The low 16 bits hold x and the high 16 bits hold y: 300 is 0x012C and 200 is 0x00C8.
    // Negative values keep their 16-bit two's complement form: -1 is 0xFFFF, -1920 is 0xF880 and
    // -2 is 0xFFFE.
    check_equal(kandrel::win32::pack_screen_point(POINT{300, 200}), LPARAM{0x00C8012C}, "packed");
    check_equal(kandrel::win32::pack_screen_point(POINT{-1, 5}), LPARAM{0x0005FFFF},
                "x as signed 16 bits in the low half");
    check_equal(kandrel::win32::pack_screen_point(POINT{-1920, -2}), LPARAM{0xFFFEF880},
                "both negative");

    auto window = kandrel::win32::TopLevelWindow::create(
        kandrel::window::make_main_window_definition("Kandrel"));
    if (!window) {
        check(false, "the window is created");
        return;
    }
    // The expected position is the one read back, not the one requested.
    SetCursorPos(300, 200);
    POINT cursor{};
    GetCursorPos(&cursor);
    // start_dragging only posts the press, so it returns before any move loop would start.
    check((*window)->start_dragging().has_value(), "start_dragging answers at once");
    MSG posted{};
    // Taken off the queue: dispatched, it would run the system's move loop.
    const bool found = PeekMessageW(&posted, (*window)->handle(), WM_NCLBUTTONDOWN,
                                    WM_NCLBUTTONDOWN, PM_REMOVE) != FALSE;
    check(found && posted.wParam == HTCAPTION, "WM_NCLBUTTONDOWN with HTCAPTION");
    check(found && posted.lParam == kandrel::win32::pack_screen_point(cursor),
          "at the cursor position");
}

}  // namespace
