// The resize border overlay: hit testing and shape as arithmetic, then the real child window
// over a frameless top-level window.

#include <windows.h>

#include "context/window/main_window_definition.hpp"
#include "src/backends/win32/system/dpi.hpp"
#include "src/backends/win32/system/resize_border_geometry.hpp"
#include "src/backends/win32/system/resize_border_overlay.hpp"
#include "src/backends/win32/system/top_level_window.hpp"
#include "src/backends/win32/system/window_drag.hpp"
#include "tests/backends/win32/check.hpp"
#include "tests/backends/win32/test_support.hpp"

namespace {

using kandrel::win32::BorderFrame;
using kandrel::win32::overlay_inner_rect;
using kandrel::win32::resize_border_hit;
using kandrel::win32::testing::check;
using kandrel::win32::testing::check_equal;

// The border is 8 wide and 6 high on a 400 by 300 area. A corner takes any point whose x is within
// 8 of a side and whose y is within 6 of the top or bottom. The edges take the rest of the band,
// and the inside answers HTTRANSPARENT.
KANDREL_TEST(overlay_hit_test_finds_edges_and_corners) {
    const BorderFrame frame{8, 6};
    const LONG width = 400;
    const LONG height = 300;
    struct Case {
        POINT point;
        LRESULT ring;
    };
    // For example, (7, 5) is a corner, (8, 5) is the top edge because x has reached the width, and
    // (7, 6) is the left edge because y has reached the height. 392 = 400 - 8 is the first right
    // column and 294 = 300 - 6 the first bottom row.
    const Case cases[] = {
        {{0, 0}, HTTOPLEFT},       {{7, 5}, HTTOPLEFT},         {{8, 5}, HTTOP},
        {{200, 0}, HTTOP},         {{392, 0}, HTTOPRIGHT},      {{399, 5}, HTTOPRIGHT},
        {{391, 5}, HTTOP},         {{0, 150}, HTLEFT},          {{7, 150}, HTLEFT},
        {{8, 150}, HTTRANSPARENT}, {{200, 150}, HTTRANSPARENT}, {{391, 150}, HTTRANSPARENT},
        {{392, 150}, HTRIGHT},     {{399, 299}, HTBOTTOMRIGHT}, {{0, 294}, HTBOTTOMLEFT},
        {{200, 294}, HTBOTTOM},    {{200, 293}, HTTRANSPARENT}, {{7, 6}, HTLEFT},
    };
    for (const Case& one : cases) {
        check_equal(resize_border_hit(one.point, width, height, frame, false), one.ring,
                    "ring hit at (" + std::to_string(one.point.x) + ", " +
                        std::to_string(one.point.y) + ")");
        // The top strip reports the top edge wherever it is hit.
        check_equal(resize_border_hit(one.point, width, height, frame, true), LRESULT{HTTOP},
                    "top-strip hit");
    }
}

KANDREL_TEST(overlay_shape_is_a_ring_or_a_top_strip) {
    const BorderFrame frame{8, 6};
    // The ring's hole is the area inside the border. The strip's hole is everything below the top
    // band, so only the top 6 rows stay covered.
    const RECT ring = overlay_inner_rect(400, 300, frame, false);
    check(ring.left == 8 && ring.top == 6 && ring.right == 392 && ring.bottom == 294,
          "the ring's hole is inset by the frame on all sides");
    const RECT strip = overlay_inner_rect(400, 300, frame, true);
    check(strip.left == 0 && strip.top == 6 && strip.right == 400 && strip.bottom == 300,
          "the strip's hole spans the width from the frame height down");
}

// A 400 by 300 top-level window with its overlay child and the border size at the window's DPI.
// The minimum size is cleared, because the definition's minimum of 900 by 600 would otherwise
// enlarge the window.
struct FramelessWindow {
    std::unique_ptr<kandrel::win32::TopLevelWindow> window;
    HWND overlay{nullptr};
    BorderFrame frame;

    FramelessWindow() {
        auto definition = kandrel::window::make_main_window_definition("Kandrel");
        definition.width = 400;
        definition.height = 300;
        definition.minWidth.reset();
        definition.minHeight.reset();
        if (auto made = kandrel::win32::TopLevelWindow::create(definition)) {
            window = std::move(*made);
            // overlay stays null if the window could not be made or has no overlay, which each
            // test checks first.
            overlay = kandrel::win32::find_resize_border_overlay(window->handle());
        }
        // The border sizes come from the frame metrics at the window's DPI, so the region checks
        // follow the system's scale.
        const UINT dpi = kandrel::win32::dpi_for_window(parent());
        frame = {kandrel::win32::system_metric_for_dpi(SM_CXFRAME, dpi),
                 kandrel::win32::system_metric_for_dpi(SM_CYFRAME, dpi)};
        kandrel::win32::testing::pump_pending();
    }
    [[nodiscard]] HWND parent() const { return window ? window->handle() : nullptr; }
    // Converts a client point of the top-level window into the screen point that WM_NCHITTEST
    // expects.
    [[nodiscard]] POINT screen(LONG x, LONG y) const {
        POINT point{x, y};
        ClientToScreen(parent(), &point);
        return point;
    }
};

KANDREL_TEST(overlay_window_covers_the_client_area_with_a_ring_region) {
    FramelessWindow fixture;
    check(fixture.overlay != nullptr, "the overlay child exists");
    if (fixture.overlay == nullptr) {
        return;
    }
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(fixture.overlay, GWL_STYLE));
    check((style & (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS)) ==
              (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS),
          "child, visible, clipping its siblings");
    // GW_CHILD gives the top of the child z-order, so the overlay must lie above any other child.
    check(GetWindow(fixture.parent(), GW_CHILD) == fixture.overlay, "on top of the child order");
    RECT client{};
    GetClientRect(fixture.overlay, &client);
    check_equal(client.right, 400L, "the overlay spans the client area's width");
    check_equal(client.bottom, 300L, "and its height");

    // GetWindowRgn copies into an existing region, so an empty region is made first and deleted
    // afterwards.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    check(GetWindowRgn(fixture.overlay, region) != ERROR, "the overlay has a window region");
    check(PtInRegion(region, 0, 0) != FALSE, "corner inside the ring");
    check(PtInRegion(region, 200, fixture.frame.height - 1) != FALSE, "top edge inside the ring");
    check(PtInRegion(region, 200, 150) == FALSE, "the middle is cut out");
    check(PtInRegion(region, fixture.frame.width, fixture.frame.height) == FALSE,
          "the hole starts at the frame");
    DeleteObject(region);

    const POINT left = fixture.screen(1, 150);
    const LRESULT hit =
        SendMessageW(fixture.overlay, WM_NCHITTEST, 0, kandrel::win32::pack_screen_point(left));
    check_equal(hit, LRESULT{HTLEFT}, "hit test at the left edge");

    // A press on the edge becomes the top-level window's non-client press on that edge.
    SendMessageW(fixture.overlay, WM_LBUTTONDOWN, MK_LBUTTON,
                 kandrel::win32::pack_screen_point(POINT{1, 150}));
    // The WM_LBUTTONDOWN above carried client coordinates; the posted WM_NCLBUTTONDOWN must carry
    // the matching screen point, just as the hit test did.
    MSG posted{};
    const bool found = PeekMessageW(&posted, fixture.parent(), WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN,
                                    PM_REMOVE) != FALSE;
    check(found && posted.wParam == HTLEFT, "WM_NCLBUTTONDOWN with HTLEFT posted to the window");
    check(found && posted.lParam == kandrel::win32::pack_screen_point(left),
          "at the press's screen position");
}

KANDREL_TEST(overlay_flag_message_and_sizing_border_rule) {
    FramelessWindow fixture;
    if (fixture.overlay == nullptr) {
        check(false, "the overlay child exists");
        return;
    }
    const POINT middle = fixture.screen(200, 150);
    const POINT top = fixture.screen(200, 1);
    // wParam 1 switches the overlay to the top strip, in which every point, even the middle, hits
    // HTTOP.
    SendMessageW(fixture.overlay, kandrel::win32::set_top_strip_message, 1, 0);
    check_equal(
        SendMessageW(fixture.overlay, WM_NCHITTEST, 0, kandrel::win32::pack_screen_point(middle)),
        LRESULT{HTTOP}, "message 1124 turns the top strip on");
    SendMessageW(fixture.overlay, kandrel::win32::set_top_strip_message, 0, 0);
    check_equal(
        SendMessageW(fixture.overlay, WM_NCHITTEST, 0, kandrel::win32::pack_screen_point(middle)),
        LRESULT{HTTRANSPARENT}, "and wParam 0 off again");

    // The top-level window's own copy shapes the region on the next size change.
    SendMessageW(fixture.parent(), kandrel::win32::set_top_strip_message, 1, 0);
    (void)fixture.window->set_size({420, 300});
    // The resize to 420 by 300 reshapes the region with the strip setting the parent received. The
    // left edge at half height therefore falls outside the region and the top edge inside it.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetWindowRgn(fixture.overlay, region);
    check(PtInRegion(region, 0, 150) == FALSE, "strip: the left edge is not covered");
    check(PtInRegion(region, 210, 0) != FALSE, "strip: the top edge is covered");
    DeleteObject(region);

    // Without the sizing border style the system's default hit testing applies.
    const LONG_PTR style = GetWindowLongPtrW(fixture.parent(), GWL_STYLE);
    // Removing WS_THICKFRAME makes the overlay answer HTCLIENT, even at the top edge.
    SetWindowLongPtrW(fixture.parent(), GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_THICKFRAME));
    check_equal(
        SendMessageW(fixture.overlay, WM_NCHITTEST, 0, kandrel::win32::pack_screen_point(top)),
        LRESULT{HTCLIENT}, "no sizing border: default hit test");
    SetWindowLongPtrW(fixture.parent(), GWL_STYLE, style);
}

// Asking again for an overlay on a window that already has one returns that same child, and the
// window still has only one child.
KANDREL_TEST(overlay_is_made_once_per_window) {
    FramelessWindow fixture;
    const auto again = kandrel::win32::ensure_resize_border_overlay(fixture.parent(), false);
    check(again && *again == fixture.overlay, "an existing overlay is kept");
    int overlays = 0;
    for (HWND child = GetWindow(fixture.parent(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        ++overlays;
    }
    check_equal(overlays, 1, "one child");
}

}  // namespace
