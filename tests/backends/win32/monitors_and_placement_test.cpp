// Monitors as the system lists them, and where a new window goes at a given scale.

#include <windows.h>

#include "context/window/main_window_definition.hpp"
#include "src/backends/win32/system/monitors.hpp"
#include "src/backends/win32/system/window_placement.hpp"
#include "tests/backends/win32/check.hpp"

namespace {

using kandrel::win32::FrameInsets;
using kandrel::win32::initial_placement;
using kandrel::win32::testing::check;
using kandrel::win32::testing::check_equal;

// The primary monitor's rectangle must match the screen metrics and must appear among the listed
// monitors.
KANDREL_TEST(monitors_match_the_screen) {
    const auto monitors = kandrel::win32::list_monitors();
    check(monitors && !monitors->empty(), "at least one monitor");
    if (!monitors || monitors->empty()) {
        return;
    }
    const RECT primary = kandrel::win32::rect_of(kandrel::win32::primary_monitor());
    bool listed = false;
    for (const kandrel::platform::Monitor& monitor : *monitors) {
        listed = listed || monitor == kandrel::win32::monitor_from_rect(primary);
    }
    check(listed, "the primary monitor is listed with its rectangle");
    check_equal(primary.right - primary.left, static_cast<LONG>(GetSystemMetrics(SM_CXSCREEN)),
                "primary width");
    check_equal(primary.bottom - primary.top, static_cast<LONG>(GetSystemMetrics(SM_CYSCREEN)),
                "primary height");

    // monitor_from_rect turns a rectangle into a position and a size, keeping negative
    // coordinates: x from -1920 to 0 and y from -200 to 880 give 1920 by 1080 at -1920,-200.
    const auto left_of_primary = kandrel::win32::monitor_from_rect(RECT{-1920, -200, 0, 880});
    check(left_of_primary.position.x == -1920 && left_of_primary.position.y == -200 &&
              left_of_primary.size.width == 1920 && left_of_primary.size.height == 1080,
          "a monitor left of and above the primary one");
    // A right edge left of the left edge, or a bottom above the top, yields a zero size.
    const auto broken = kandrel::win32::monitor_from_rect(RECT{10, 10, 5, 5});
    check(broken.size.width == 0 && broken.size.height == 0, "an inverted rectangle is empty");
}

// The definition's 1280 by 820 client size is scaled by dpi / 96, the frame insets are added, and
// the result is centred in the work area.
KANDREL_TEST(placement_scales_and_centres_the_client_area) {
    const auto main = kandrel::window::make_main_window_definition("Kandrel");
    const RECT work{0, 0, 1920, 1040};

    // At 96 dpi the origin is (1920 - 1280) / 2 = 320 and (1040 - 820) / 2 = 110.
    const auto at_96 = initial_placement(main, work, 96, FrameInsets{});
    check(at_96.outer_width == 1280 && at_96.outer_height == 820, "1280 by 820 at 100 %");
    check(at_96.origin && at_96.origin->x == 320 && at_96.origin->y == 110, "centred at 100 %");

    // At 144 dpi the size grows by 1.5 to 1920 by 1230. Centring gives (1040 - 1230) / 2 = -95,
    // with no clamping to the work area.
    const auto at_144 = initial_placement(main, work, 144, FrameInsets{});
    check(at_144.outer_width == 1920 && at_144.outer_height == 1230, "1920 by 1230 at 150 %");
    check(at_144.origin && at_144.origin->x == 0 && at_144.origin->y == -95,
          "centred even when larger than the work area");

    const RECT second{1920, 0, 3840, 1080};
    // Insets of 8, 31, 8, 8 add 16 to the width and 39 to the height. The origin is (1920 - 1296)
    // / 2 = 312 from the second work area's left edge, and (1080 - 859) / 2 = 110.5 gives 110.
    const auto framed = initial_placement(main, second, 96, FrameInsets{8, 31, 8, 8});
    check(framed.outer_width == 1296 && framed.outer_height == 859, "the frame is added");
    check(framed.origin && framed.origin->x == 1920 + 312 && framed.origin->y == 110,
          "centred on the second monitor's work area");

    auto placed = main;
    placed.center = false;
    placed.x = 100.4;
    placed.y = -20;
    // At 120 dpi the factor is 1.25: 100.4 becomes 125.5 and then 126, and -20 becomes -25. The
    // given x and y are used without centring.
    const auto at_x = initial_placement(placed, work, 120, FrameInsets{});
    check(at_x.origin && at_x.origin->x == 126 && at_x.origin->y == -25, "x and y scaled");
    placed.y.reset();
    check(!initial_placement(placed, work, 96, FrameInsets{}).origin,
          "without both x and y the system places the window");

    auto small = main;
    small.width = 300;
    small.height = 100;
    // 300 by 100 is below the definition's minimum, so the minimum of 900 by 600 is used.
    const auto clamped = initial_placement(small, work, 96, FrameInsets{});
    check(clamped.outer_width == 900 && clamped.outer_height == 600,
          "the size is kept within the minimum");
}

// The smallest track size is the minimum scaled by the monitor's dpi, plus the frame: at 192 dpi,
// 900 * 2 + 16 = 1816 and 600 * 2 + 39 = 1239. No largest size is set.
KANDREL_TEST(track_limits_follow_the_minimum_at_the_monitor_scale) {
    const auto main = kandrel::window::make_main_window_definition("Kandrel");
    const auto at_96 = kandrel::win32::track_limits(main, 96, FrameInsets{});
    check(at_96.smallest && at_96.smallest->x == 900 && at_96.smallest->y == 600, "900 by 600");
    check(!at_96.largest, "no largest size");
    const auto at_192 = kandrel::win32::track_limits(main, 192, FrameInsets{8, 31, 8, 8});
    check(at_192.smallest && at_192.smallest->x == 1816 && at_192.smallest->y == 1239,
          "scaled, frame added");
    // Physical lengths are never negative, and coordinates stop at the 32-bit limit.
    check_equal(kandrel::win32::to_physical_length(-5, 1.0), 0U, "negative lengths are 0");
    check_equal(kandrel::win32::to_physical_coordinate(1e12, 1.0), 2147483647,
                "coordinates held within 32 bits");
}

}  // namespace
