// The top-level window: made from the main window's definition, its queries, requests and
// events, under Wine with a virtual display.

#include <windows.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "context/window/main_window_definition.hpp"
#include "src/backends/win32/system/monitors.hpp"
#include "src/backends/win32/system/resize_border_overlay.hpp"
#include "src/backends/win32/system/top_level_window.hpp"
#include "src/backends/win32/system/wide_text.hpp"
#include "tests/backends/win32/check.hpp"
#include "tests/backends/win32/test_support.hpp"

namespace {

using kandrel::platform::WindowEvent;
using kandrel::win32::TopLevelWindow;
using kandrel::win32::testing::check;
using kandrel::win32::testing::check_equal;

// Messages posted while the window is created are pumped before returning, so later queries see
// the settled state. A failed creation records a failed check and yields nullptr, which lets each
// test return early.
std::unique_ptr<TopLevelWindow> make_window(const kandrel::window::WindowDefinition& definition) {
    auto window = TopLevelWindow::create(definition);
    check(window.has_value(), "the window is created");
    kandrel::win32::testing::pump_pending();
    return window ? std::move(*window) : nullptr;
}

// The buffer is zero-filled and holds 256 wide characters, so a failed call gives an empty string
// and a longer name is cut short.
std::string class_of(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return kandrel::win32::to_utf8(name);
}

// Same buffer rule as class_of: a failed call gives an empty string and a title over 256
// characters is truncated.
std::string title_of(HWND window) {
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    return kandrel::win32::to_utf8(title);
}

// Collects the events a window raises.
struct EventLog {
    // Events in the order the handler received them; the tests read it right after each request,
    // without pumping.
    std::vector<WindowEvent> events;
    template <class T>
    [[nodiscard]] const T* last() const {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (const T* found = std::get_if<T>(&*it)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    [[nodiscard]] int count() const {
        int n = 0;
        for (const WindowEvent& event : events) {
            n += std::holds_alternative<T>(event) ? 1 : 0;
        }
        return n;
    }
};

KANDREL_TEST(main_window_is_frameless_1280_by_820_and_centred) {
    const auto definition = kandrel::window::make_main_window_definition("Kandrel");
    auto window = make_window(definition);
    if (!window) {
        return;
    }
    HWND handle = window->handle();
    // The definition names no other class here, so the window gets its default class name.
    check_equal(class_of(handle), std::string{"Window Class"}, "class name");
    check_equal(title_of(handle), std::string{"Kandrel"}, "title");

    const auto size = window->inner_size();
    check(size && size->width == 1280 && size->height == 820, "client area 1280 by 820 at 96 DPI");
    RECT outer{};
    GetWindowRect(handle, &outer);
    // Outer and client sizes match only because the window has no frame; a decorated window would
    // be wider than 1280.
    check_equal(outer.right - outer.left, 1280L, "no frame around the client area (width)");
    check_equal(outer.bottom - outer.top, 820L, "no frame around the client area (height)");

    const RECT work = kandrel::win32::work_area_of(kandrel::win32::primary_monitor());
    const auto position = window->outer_position();
    check(position.has_value(), "position");
    if (position) {
        // Centred on the work area, not the whole monitor. A work area spanning x 0 to 1920 gives
        // 0 + (1920 - 1280) / 2 = 320.
        check_equal(position->x, static_cast<int>(work.left + (work.right - work.left - 1280) / 2),
                    "centred horizontally on the work area");
        check_equal(position->y, static_cast<int>(work.top + (work.bottom - work.top - 820) / 2),
                    "centred vertically on the work area");
    }
    check(window->is_visible().value_or(false), "visible");
    // A failed query falls back to true, the value that makes this negative check fail, so an
    // error is never taken for a pass.
    check(!window->is_decorated().value_or(true), "not decorated");
    check(!window->is_maximized().value_or(true), "not maximised");
    check(!window->is_fullscreen().value_or(true), "not full-screen");
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_STYLE));
    check((style & WS_THICKFRAME) != 0, "resizable: sizing border style");
    check((style & WS_POPUP) != 0, "frameless: a pop-up window");
    check(SendMessageW(handle, WM_GETICON, ICON_SMALL, 0) != 0, "the default window icon is set");

    MINMAXINFO limits{};
    // The maximum is preset to a large value so the check below can show the window leaves it
    // alone, meaning no upper size limit is imposed.
    limits.ptMaxTrackSize = POINT{100000, 100000};
    SendMessageW(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    check_equal(limits.ptMinTrackSize.x, 900L, "smallest width");
    check_equal(limits.ptMinTrackSize.y, 600L, "smallest height");
    check_equal(limits.ptMaxTrackSize.x, 100000L, "no largest width");
}

KANDREL_TEST(main_window_shows_its_background_colour_before_any_page) {
    auto window = make_window(kandrel::window::make_main_window_definition("Kandrel"));
    if (!window) {
        return;
    }
    HWND handle = window->handle();
    // Erases and paints synchronously before the pixel is sampled. The point 640, 410 is the
    // centre of the 1280 by 820 client area.
    RedrawWindow(handle, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(handle);
    const COLORREF centre = GetPixel(dc, 640, 410);
    ReleaseDC(handle, dc);
    // RGB puts red in the low byte, matching the COLORREF that GetPixel returns.
    check_equal(static_cast<unsigned long>(centre),
                static_cast<unsigned long>(RGB(0x05, 0x96, 0x69)), "the client area is #059669");
}

KANDREL_TEST(window_requests_raise_their_events) {
    auto definition = kandrel::window::make_main_window_definition("Kandrel");
    // With centring off, the window is placed at x and y, which the first check confirms.
    definition.center = false;
    definition.x = 50;
    definition.y = 40;
    auto window = make_window(definition);
    if (!window) {
        return;
    }
    check_equal(window->outer_position().value_or(kandrel::platform::PhysicalPosition{}).x, 50,
                "placed at x");
    EventLog log;
    window->set_event_handler([&](const WindowEvent& event) { log.events.push_back(event); });

    check(window->set_size({1000, 700}).has_value(), "set_size");
    // Resized is read right after set_size without pumping, so the event must be raised during the
    // call itself.
    const auto* resized = log.last<kandrel::platform::Resized>();
    check(resized && resized->size.width == 1000 && resized->size.height == 700,
          "Resized carries the new client size");
    check_equal(window->inner_size().value_or(kandrel::platform::PhysicalSize{}).width, 1000U,
                "client width after set_size");

    check(window->set_position({120, 80}).has_value(), "set_position");
    const auto* moved = log.last<kandrel::platform::Moved>();
    check(moved && moved->position.x == 120 && moved->position.y == 80,
          "Moved carries the new outer position");

    check(window->request_close().has_value(), "request_close");
    check_equal(log.count<kandrel::platform::CloseRequested>(), 1, "CloseRequested raised once");
    // A close request only raises CloseRequested; the window stays until destroy is called.
    check(IsWindow(window->handle()) != FALSE, "the window stays after a close request");

    // The handler may replace itself while it runs.
    int replaced_calls = 0;
    // The first request_close runs this handler, which installs the counting one. The second
    // reaches only the replacement, so the count is 1 and not 2.
    window->set_event_handler([&](const WindowEvent&) {
        window->set_event_handler([&](const WindowEvent&) { ++replaced_calls; });
    });
    (void)window->request_close();
    (void)window->request_close();
    check_equal(replaced_calls, 1, "the replacement handler took the second event");

    // The logging handler is reinstalled so that Destroyed is caught. The count looks only at
    // Destroyed, so the earlier events in the log do not affect it.
    window->set_event_handler([&](const WindowEvent& event) { log.events.push_back(event); });
    check(window->destroy().has_value(), "destroy");
    check_equal(log.count<kandrel::platform::Destroyed>(), 1, "Destroyed raised once");
    const auto after = window->is_visible();
    // After destroy, both queries and requests return errors instead of acting on a dead handle;
    // the message text is compared exactly.
    check(!after && after.error().message == "the window is destroyed",
          "queries of a destroyed window fail");
    check(!window->show().has_value(), "requests to a destroyed window fail");
}

KANDREL_TEST(window_states_follow_the_requests) {
    auto window = make_window(kandrel::window::make_main_window_definition("Kandrel"));
    if (!window) {
        return;
    }
    HWND handle = window->handle();
    RECT before{};
    GetWindowRect(handle, &before);

    (void)window->maximize();
    check(window->is_maximized().value_or(false), "maximised");
    // The overlay is a separate window kept over the client area; when maximised it is shrunk to
    // nothing rather than removed.
    const HWND overlay = kandrel::win32::find_resize_border_overlay(handle);
    RECT overlay_rect{};
    GetClientRect(overlay, &overlay_rect);
    check(overlay != nullptr && overlay_rect.right == 0 && overlay_rect.bottom == 0,
          "the overlay has no size while maximised");
    (void)window->unmaximize();
    check(!window->is_maximized().value_or(true), "restored from maximised");
    GetClientRect(overlay, &overlay_rect);
    check_equal(overlay_rect.right, 1280L, "the overlay covers the client area again");

    (void)window->minimize();
    check(window->is_minimized().value_or(false), "minimised");
    (void)window->unminimize();
    check(!window->is_minimized().value_or(true), "unminimised");
    (void)window->unminimize();
    check(window->is_visible().value_or(false), "unminimise of a normal window changes nothing");

    (void)window->hide();
    check(!window->is_visible().value_or(true), "hidden");
    (void)window->unminimize();
    check(!window->is_visible().value_or(true), "unminimise leaves a hidden window hidden");
    (void)window->show();
    check(window->is_visible().value_or(false), "shown");

    (void)window->set_fullscreen(true);
    check(window->is_fullscreen().value_or(false), "full-screen");
    const RECT screen =
        kandrel::win32::rect_of(MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST));
    RECT full{};
    GetWindowRect(handle, &full);
    check(EqualRect(&full, &screen) != FALSE, "full-screen covers the monitor");
    (void)window->set_fullscreen(false);
    RECT after{};
    GetWindowRect(handle, &after);
    // The rectangle saved before any state change must come back exactly after maximise, minimise,
    // hide and full screen have been undone.
    check(!window->is_fullscreen().value_or(true) && EqualRect(&after, &before) != FALSE,
          "leaving full screen restores the window's rectangle");
}

// Minimised, then hidden: unminimising restores the placement and leaves the window hidden and
// the foreground where it was; shown later, the window comes back where it was before.
KANDREL_TEST(a_hidden_minimised_window_is_restored_unseen) {
    struct Case {
        const char* name;
        bool maximized_before;
    };
    // Each case gets a new window. A creation failure returns from the whole test, so the second
    // case is also skipped.
    for (const Case one : {Case{"from the normal state", false}, Case{"to maximised", true}}) {
        auto window = make_window(kandrel::window::make_main_window_definition("Kandrel"));
        if (!window) {
            return;
        }
        HWND handle = window->handle();
        if (one.maximized_before) {
            (void)window->maximize();
        }
        RECT before{};
        GetWindowRect(handle, &before);
        (void)window->minimize();
        (void)window->hide();
        kandrel::win32::testing::pump_pending();
        // The foreground window is recorded after pumping, so the unminimize below can be shown
        // not to change or take activation.
        const HWND foreground = GetForegroundWindow();
        check(window->is_minimized().value_or(false) && !window->is_visible().value_or(true),
              std::string{one.name} + ": minimised and hidden");

        EventLog log;
        window->set_event_handler([&](const WindowEvent& event) { log.events.push_back(event); });
        check(window->unminimize().has_value(), std::string{one.name} + ": unminimize");
        kandrel::win32::testing::pump_pending();
        check(!window->is_minimized().value_or(true), std::string{one.name} + ": not minimised");
        check(!window->is_visible().value_or(true) && IsWindowVisible(handle) == FALSE,
              std::string{one.name} + ": still hidden");
        check(GetForegroundWindow() == foreground && GetForegroundWindow() != handle,
              std::string{one.name} + ": not activated");
        // A failed query falls back to the opposite of the expected state, so an error cannot
        // pass.
        check_equal(window->is_maximized().value_or(!one.maximized_before), one.maximized_before,
                    std::string{one.name} + ": back in its state before minimising");
        RECT restored{};
        GetWindowRect(handle, &restored);
        check(EqualRect(&restored, &before) != FALSE,
              std::string{one.name} + ": at its place before minimising");
        // Resized is reported even though the window stays hidden while its size is restored.
        check(log.count<kandrel::platform::Resized>() > 0,
              std::string{one.name} + ": the restored size is reported");

        (void)window->show();
        check(window->is_visible().value_or(false) && !window->is_minimized().value_or(true),
              std::string{one.name} + ": shown later, it is not minimised");
        // A visible minimised window still comes back shown.
        (void)window->minimize();
        (void)window->unminimize();
        check(window->is_visible().value_or(false) && !window->is_minimized().value_or(true),
              std::string{one.name} + ": a visible one is restored and shown");
    }
}

KANDREL_TEST(the_end_of_the_session_is_raised_once_it_is_certain) {
    auto window = make_window(kandrel::window::make_main_window_definition("Kandrel"));
    if (!window) {
        return;
    }
    EventLog log;
    window->set_event_handler([&](const WindowEvent& event) { log.events.push_back(event); });
    HWND handle = window->handle();
    // A nonzero reply to WM_QUERYENDSESSION lets the session end.
    check(SendMessageW(handle, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) != 0,
          "the window lets the session end");
    // WM_ENDSESSION with wParam FALSE means the session continues, so SessionEnding is raised only
    // when the session really ends.
    SendMessageW(handle, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    check_equal(log.count<kandrel::platform::SessionEnding>(), 0,
                "a session that goes on after all raises nothing");
    SendMessageW(handle, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    check_equal(log.count<kandrel::platform::SessionEnding>(), 1, "an ending one raises it once");
    // SessionEnding only reports the event; it neither destroys nor hides the window.
    check(IsWindow(handle) != FALSE && window->is_visible().value_or(false),
          "the window itself is left as it is");
}

KANDREL_TEST(decorations_bring_the_frame_and_drop_the_overlay) {
    auto window = make_window(kandrel::window::make_main_window_definition("Kandrel"));
    if (!window) {
        return;
    }
    HWND handle = window->handle();
    check(kandrel::win32::find_resize_border_overlay(handle) != nullptr, "frameless: overlay");
    check(window->set_decorations(true).has_value(), "set_decorations(true)");
    check(window->is_decorated().value_or(false), "decorated");
    check(kandrel::win32::find_resize_border_overlay(handle) == nullptr, "no overlay with a frame");
    RECT client{};
    RECT outer{};
    GetClientRect(handle, &client);
    GetWindowRect(handle, &outer);
    // With a frame, the outer width must be larger than the client width.
    check(outer.right - outer.left > client.right, "a frame around the client area");
    const auto size_before = window->inner_size().value_or(kandrel::platform::PhysicalSize{});
    (void)window->set_size(size_before);
    check(window->inner_size().value_or(kandrel::platform::PhysicalSize{}) == size_before,
          "set_size sizes the client area");

    check(window->set_decorations(false).has_value(), "set_decorations(false)");
    // Removing the frame again brings the overlay back.
    check(kandrel::win32::find_resize_border_overlay(handle) != nullptr, "the overlay is back");
}

KANDREL_TEST(window_class_name_comes_from_the_definition) {
    auto definition = kandrel::window::make_main_window_definition("Kandrel");
    // Class name, visibility and frame all come from the definition at creation, so here the
    // window starts hidden and framed.
    definition.windowClassname = "Kandrel Test Class";
    definition.visible = false;
    definition.decorations = true;
    auto window = make_window(definition);
    if (!window) {
        return;
    }
    check_equal(class_of(window->handle()), std::string{"Kandrel Test Class"}, "class name");
    check(!window->is_visible().value_or(true), "created hidden");
    check(window->is_decorated().value_or(false), "decorated");
    check(kandrel::win32::find_resize_border_overlay(window->handle()) == nullptr,
          "a framed window has no overlay");
    // Even with a frame the client area is 1280 wide, so the definition's size applies to the
    // client area.
    check_equal(window->inner_size().value_or(kandrel::platform::PhysicalSize{}).width, 1280U,
                "client width with a frame");
}

}  // namespace
