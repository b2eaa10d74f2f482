/*
 * Creates and drives a top-level window for the platform layer. create registers the class, picks
 * the monitor and initial placement, and creates the window with the object as creation data; a
 * window without decorations then loses its frame and gains the resize border overlay. The static
 * procedure finds the object through window_owner and routes each message to handle_message, which
 * turns system messages into platform window events delivered through raise. Every public
 * operation checks gone() first, so a destroyed window yields an error instead of a system call on
 * a dead handle. Entering full screen saves the style and placement in before_fullscreen_ and
 * leaving restores them; set_decorations edits that saved style while full screen.
 */
#include "src/backends/win32/system/top_level_window.hpp"

#include <dwmapi.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "src/backends/win32/system/callback_guard.hpp"
#include "src/backends/win32/system/dpi.hpp"
#include "src/backends/win32/system/focus_window.hpp"
#include "src/backends/win32/system/handle_values.hpp"
#include "src/backends/win32/system/monitors.hpp"
#include "src/backends/win32/system/resize_border_overlay.hpp"
#include "src/backends/win32/system/restore_unseen.hpp"
#include "src/backends/win32/system/system_appearance.hpp"
#include "src/backends/win32/system/wide_text.hpp"
#include "src/backends/win32/system/win32_error.hpp"
#include "src/backends/win32/system/window_drag.hpp"
#include "src/backends/win32/system/window_icon.hpp"
#include "src/backends/win32/system/window_owner.hpp"
#include "src/backends/win32/system/window_style.hpp"

namespace kandrel::win32 {

namespace {

constexpr std::uint16_t arrow_cursor = 32512;  // IDC_ARROW
// Used wherever a move or resize must leave stacking and activation as they are.
constexpr UINT keep_z_order = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
// Bits that belong to the window's state, not to its frame: never copied back from a snapshot.
constexpr LONG_PTR state_bits = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE;

platform::PlatformResult<void> register_class(const std::wstring& name, WNDPROC procedure) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    // CS_DBLCLKS makes double-clicks arrive as double-click messages.
    window_class.style = CS_DBLCLKS;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = this_module();
    window_class.hCursor = LoadCursorW(nullptr, int_resource(arrow_cursor));
    window_class.lpszClassName = name.c_str();
    // One registration serves every window of the class for the life of the process.
    if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return std::unexpected(last_error());
    }
    return {};
}

// The system draws its shadow around a window without a frame only when a sliver of the DWM
// frame reaches into the client area.
void extend_frame_for_shadow(HWND window, bool shadow) noexcept {
    // One pixel on each side when shadowed; zero margins take the sliver away again.
    const int margin = shadow ? 1 : 0;
    const MARGINS margins{margin, margin, margin, margin};
    DwmExtendFrameIntoClientArea(window, &margins);
}

// Only the four size limits are copied; every other field of the result stays default.
window::WindowDefinition size_limits_of(const window::WindowDefinition& definition) {
    window::WindowDefinition limits;
    limits.minWidth = definition.minWidth;
    limits.minHeight = definition.minHeight;
    limits.maxWidth = definition.maxWidth;
    limits.maxHeight = definition.maxHeight;
    return limits;
}

// Adjusting an empty rectangle yields the frame on each side, with left and top negative; e.g.
// left -8, top -31, right 8, bottom 8 become insets of 8, 31, 8 and 8. Failure gives no insets.
FrameInsets insets_for(DWORD style, DWORD ex_style, UINT dpi) noexcept {
    RECT rect{0, 0, 0, 0};
    if (!adjust_window_rect_for_dpi(rect, style, ex_style, dpi)) {
        return {};
    }
    return FrameInsets{-rect.left, -rect.top, rect.right, rect.bottom};
}

}  // namespace

// The starting appearance is read once so that WM_SETTINGCHANGE raises ThemeChanged only for a
// real switch.
TopLevelWindow::TopLevelWindow(const window::WindowDefinition& definition)
    : limits_{size_limits_of(definition)},
      decorated_{definition.decorations},
      shadow_{definition.shadow},
      appearance_{system_app_theme() == window::Theme::Dark ? platform::Appearance::Dark
                                                            : platform::Appearance::Light} {}

platform::PlatformResult<std::unique_ptr<TopLevelWindow>> TopLevelWindow::create(
    const window::WindowDefinition& definition) {
    const std::wstring class_name = definition.windowClassname
                                        ? to_wide(*definition.windowClassname)
                                        : std::wstring{default_window_class_name};
    if (auto registered = register_class(class_name, &TopLevelWindow::procedure); !registered) {
        return std::unexpected(std::move(registered.error()));
    }
    // The object exists before the window so its pointer can go in as creation data, which
    // WM_NCCREATE ties to the handle.
    std::unique_ptr<TopLevelWindow> self{new TopLevelWindow{definition}};
    // A transparent window gets no brush, so erasing falls back to the system window colour.
    if (definition.backgroundColor && !definition.transparent) {
        const window::Color colour = *definition.backgroundColor;
        self->background_.reset(CreateSolidBrush(RGB(colour.red, colour.green, colour.blue)));
    }
    if (auto icon = default_window_icon()) {
        self->icon_ = std::move(*icon);
    }

    const WindowStyles styles = styles_for(definition);
    // The monitor fixes the DPI used for sizing: the primary one, or, with an explicit position
    // and no centring, the monitor under that point.
    HMONITOR monitor = primary_monitor();
    if (!definition.center && definition.x && definition.y) {
        monitor = monitor_at(POINT{to_physical_coordinate(*definition.x, 1.0),
                                   to_physical_coordinate(*definition.y, 1.0)});
    }
    const UINT dpi = dpi_for_monitor(monitor);
    // A window without decorations has no frame, so its outer size is its client size.
    const FrameInsets frame =
        definition.decorations ? insets_for(styles.style, styles.ex_style, dpi) : FrameInsets{};
    const InitialPlacement placement =
        initial_placement(definition, work_area_of(monitor), dpi, frame);
    // Without an origin from the placement the system picks the position.
    const int x = placement.origin ? placement.origin->x : CW_USEDEFAULT;
    const int y = placement.origin ? placement.origin->y : CW_USEDEFAULT;

    const std::wstring title = to_wide(definition.title);
    HWND window = CreateWindowExW(styles.ex_style, class_name.c_str(), title.c_str(), styles.style,
                                  x, y, placement.outer_width, placement.outer_height, nullptr,
                                  nullptr, this_module(), self.get());
    if (window == nullptr) {
        return std::unexpected(last_error());
    }
    // The same icon serves both the small and the big size.
    if (self->icon_) {
        const auto icon = reinterpret_cast<LPARAM>(self->icon_.get());
        SendMessageW(window, WM_SETICON, ICON_SMALL, icon);
        SendMessageW(window, WM_SETICON, ICON_BIG, icon);
    }
    // A window that is not closable keeps the close item greyed in its system menu.
    if (!definition.closable) {
        EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    }
    if (!definition.decorations) {
        // Creation measured the client area before the window procedure had its object.
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | keep_z_order);
        extend_frame_for_shadow(window, definition.shadow);
        // The overlay starts as a ring: this layer takes the whole frame away, so all four
        // edges need it. Message 1124 turns it into the top strip.
        (void)ensure_resize_border_overlay(window, false);
    }
    // Entered before showing, so a visible window first appears covering the monitor; a failure
    // here is ignored.
    if (definition.fullscreen) {
        (void)self->set_fullscreen(true);
    }
    if (definition.visible) {
        // Maximised showing wins over the focus choice; without focus the window shows without
        // being activated.
        ShowWindow(window, definition.maximized ? SW_SHOWMAXIMIZED
                                                : (definition.focus ? SW_SHOW : SW_SHOWNOACTIVATE));
        UpdateWindow(window);
    }
    return self;
}

TopLevelWindow::~TopLevelWindow() {
    if (window_ != nullptr) {
        handler_ = nullptr;  // a window that goes with its owner raises no event
        // window_ is nulled first, so gone() reports the window destroyed to anything called
        // during DestroyWindow.
        HWND window = std::exchange(window_, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

LRESULT CALLBACK TopLevelWindow::procedure(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
    // Null until the object is known; those messages get default handling.
    auto* self = window_owner<TopLevelWindow>(window, message, lparam);
    if (self == nullptr) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Stored at WM_NCCREATE so handle_message has the handle for the messages creation still
    // sends, such as WM_NCCALCSIZE and WM_CREATE.
    if (message == WM_NCCREATE) {
        self->window_ = window;
    }
    return guard_callback([&] { return self->handle_message(message, wparam, lparam); });
}

LRESULT TopLevelWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    HWND window = window_;
    switch (message) {
        // Returning 0 keeps the proposed rectangle as the client area, so no frame is drawn.
        case WM_NCCALCSIZE:
            if (!decorated_) {
                // The whole window is client area. Maximised, the system lets the frame hang
                // past the monitor's edges; the content stays on the monitor.
                if (wparam == TRUE && IsZoomed(window) != FALSE) {
                    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam);
                    const UINT dpi = dpi_for_window(window);
                    const int padding = system_metric_for_dpi(SM_CXPADDEDBORDER, dpi);
                    const int frame_x = system_metric_for_dpi(SM_CXFRAME, dpi) + padding;
                    const int frame_y = system_metric_for_dpi(SM_CYFRAME, dpi) + padding;
                    params->rgrc[0].left += frame_x;
                    params->rgrc[0].right -= frame_x;
                    params->rgrc[0].top += frame_y;
                    params->rgrc[0].bottom -= frame_y;
                }
                return 0;
            }
            break;
        // The limits only narrow what the system proposes: the minimum can only grow and the
        // maximum only shrink.
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
            // frame_insets is zero without decorations, so the limits then apply to the whole
            // window.
            const TrackLimits limits =
                track_limits(limits_, dpi_for_window(window), frame_insets());
            if (limits.smallest) {
                info->ptMinTrackSize.x = std::max(info->ptMinTrackSize.x, limits.smallest->x);
                info->ptMinTrackSize.y = std::max(info->ptMinTrackSize.y, limits.smallest->y);
            }
            if (limits.largest) {
                info->ptMaxTrackSize.x = std::min(info->ptMaxTrackSize.x, limits.largest->x);
                info->ptMaxTrackSize.y = std::min(info->ptMaxTrackSize.y, limits.largest->y);
            }
            return 0;
        }
        case WM_ERASEBKGND: {
            // The background colour shows until the web view has painted over it.
            RECT client{};
            GetClientRect(window, &client);
            HBRUSH brush = background_ ? background_.get() : GetSysColorBrush(COLOR_WINDOW);
            FillRect(reinterpret_cast<HDC>(wparam), &client, brush);
            return 1;
        }
        // Raised for every WM_SIZE, minimising included, with the client size read back from the
        // window.
        case WM_SIZE: {
            RECT client{};
            GetClientRect(window, &client);
            raise(platform::Resized{{static_cast<std::uint32_t>(client.right),
                                     static_cast<std::uint32_t>(client.bottom)}});
            return 0;
        }
        // The outer top-left corner in screen coordinates, not the client origin that WM_MOVE
        // carries.
        case WM_MOVE: {
            RECT outer{};
            GetWindowRect(window, &outer);
            raise(platform::Moved{{outer.left, outer.top}});
            return 0;
        }
        // Falls through to DefWindowProcW after raising, so the default activation handling still
        // runs.
        case WM_ACTIVATE:
            raise(platform::Focused{low_word(wparam) != WA_INACTIVE});
            break;
        // The suggested rectangle is applied first so the size raised is the new one; the scale is
        // the new DPI over 96, e.g. 144 gives 1.5.
        case WM_DPICHANGED: {
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         keep_z_order);
            RECT client{};
            GetClientRect(window, &client);
            raise(platform::ScaleChanged{static_cast<double>(high_word(wparam)) / 96.0,
                                         {static_cast<std::uint32_t>(client.right),
                                          static_cast<std::uint32_t>(client.bottom)}});
            return 0;
        }
        case WM_SETTINGCHANGE:
            // The light or dark choice is announced as a change of "ImmersiveColorSet", along
            // with colour changes that leave it as it was.
            if (lparam != 0 && std::wstring_view{reinterpret_cast<const wchar_t*>(lparam)} ==
                                   L"ImmersiveColorSet") {
                const platform::Appearance now = system_app_theme() == window::Theme::Dark
                                                     ? platform::Appearance::Dark
                                                     : platform::Appearance::Light;
                // Raised only on an actual switch between light and dark.
                if (now != appearance_) {
                    appearance_ = now;
                    raise(platform::ThemeChanged{now});
                }
            }
            break;
        case WM_ENDSESSION:
            // The system ends the process once every window has answered this message.
            if (wparam != FALSE) {
                raise(platform::SessionEnding{});
            }
            // Answered with 0 whether or not the session really ends.
            return 0;
        case WM_CLOSE:
            // The shell decides; the window stays until destroy().
            raise(platform::CloseRequested{});
            return 0;
        case WM_DESTROY:
            raise(platform::Destroyed{});
            return 0;
        // The object lets go before the default handling, so the destructor later finds window_
        // null and destroys nothing.
        case WM_NCDESTROY:
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            window_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void TopLevelWindow::raise(const platform::WindowEvent& event) {
    // A copy: the handler may replace itself while it runs.
    if (platform::WindowEventHandler handler = handler_) {
        handler(event);
    }
}

void TopLevelWindow::set_event_handler(platform::WindowEventHandler handler) {
    handler_ = std::move(handler);
}

// Both a null handle and a handle that no longer names a window count as destroyed.
std::optional<platform::PlatformError> TopLevelWindow::gone() const {
    if (window_ == nullptr || IsWindow(window_) == FALSE) {
        return platform::PlatformError{"the window is destroyed"};
    }
    return std::nullopt;
}

// Zero without decorations or once the window is gone; otherwise measured from the current styles
// and DPI, so it follows style changes.
FrameInsets TopLevelWindow::frame_insets() const noexcept {
    if (!decorated_ || window_ == nullptr) {
        return {};
    }
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
    return insets_for(style, ex_style, dpi_for_window(window_));
}

platform::PlatformResult<platform::PhysicalSize> TopLevelWindow::inner_size() const {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    RECT client{};
    if (GetClientRect(window_, &client) == FALSE) {
        return std::unexpected(last_error());
    }
    return platform::PhysicalSize{static_cast<std::uint32_t>(client.right),
                                  static_cast<std::uint32_t>(client.bottom)};
}

platform::PlatformResult<platform::PhysicalPosition> TopLevelWindow::outer_position() const {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    RECT outer{};
    if (GetWindowRect(window_, &outer) == FALSE) {
        return std::unexpected(last_error());
    }
    return platform::PhysicalPosition{outer.left, outer.top};
}

platform::PlatformResult<bool> TopLevelWindow::is_maximized() const {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    return IsZoomed(window_) != FALSE;
}

platform::PlatformResult<bool> TopLevelWindow::is_minimized() const {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    return IsIconic(window_) != FALSE;
}

platform::PlatformResult<bool> TopLevelWindow::is_visible() const {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    return IsWindowVisible(window_) != FALSE;
}

platform::PlatformResult<bool> TopLevelWindow::is_decorated() const {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    return decorated_;
}

platform::PlatformResult<bool> TopLevelWindow::is_fullscreen() const {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    return fullscreen_;
}

platform::PlatformResult<std::vector<platform::Monitor>> TopLevelWindow::monitors() const {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    return list_monitors();
}

// Sent, not posted, so CloseRequested is raised before this returns.
platform::PlatformResult<void> TopLevelWindow::request_close() {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    SendMessageW(window_, WM_CLOSE, 0, 0);
    return {};
}

// DestroyWindow raises Destroyed through WM_DESTROY, and WM_NCDESTROY then detaches this object.
platform::PlatformResult<void> TopLevelWindow::destroy() {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    if (DestroyWindow(window_) == FALSE) {
        return std::unexpected(last_error());
    }
    return {};
}

platform::PlatformResult<void> TopLevelWindow::show_window(int command) {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    // ShowWindow answers with the earlier visibility, not with success.
    ShowWindow(window_, command);
    return {};
}

platform::PlatformResult<void> TopLevelWindow::hide() {
    return show_window(SW_HIDE);
}

platform::PlatformResult<void> TopLevelWindow::show() {
    return show_window(SW_SHOW);
}

platform::PlatformResult<void> TopLevelWindow::minimize() {
    return show_window(SW_MINIMIZE);
}

// A window that is not minimised is left as it is.
platform::PlatformResult<void> TopLevelWindow::unminimize() {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    if (IsIconic(window_) == FALSE) {
        return {};
    }
    // A visible window is restored normally; only a hidden one needs restore_unseen.
    if (IsWindowVisible(window_) != FALSE) {
        return show_window(SW_RESTORE);
    }
    // A hidden window stays hidden.
    restore_unseen(window_);
    return {};
}

platform::PlatformResult<void> TopLevelWindow::maximize() {
    return show_window(SW_MAXIMIZE);
}

// A window that is not maximised is left alone, so SW_RESTORE never un-minimises it here.
platform::PlatformResult<void> TopLevelWindow::unmaximize() {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    if (IsZoomed(window_) == FALSE) {
        return {};
    }
    return show_window(SW_RESTORE);
}

// No gone() check of its own; the callers in this file make it first. SWP_FRAMECHANGED makes the
// system recompute the client area with the new style.
platform::PlatformResult<void> TopLevelWindow::apply_frame_change() {
    if (SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | keep_z_order) == FALSE) {
        return std::unexpected(last_error());
    }
    return {};
}

platform::PlatformResult<void> TopLevelWindow::set_decorations(bool decorated) {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    // Passes the current resize and box bits into frame_style and replaces only the bits in
    // frame_style_bits.
    const auto reframe = [decorated](LONG_PTR style) {
        const auto bits = static_cast<DWORD>(style);
        const DWORD frame = frame_style(decorated, (bits & WS_THICKFRAME) != 0,
                                        (bits & WS_MAXIMIZEBOX) != 0, (bits & WS_MINIMIZEBOX) != 0);
        return static_cast<LONG_PTR>((bits & ~frame_style_bits) | frame);
    };
    // Set before the frame change, so the WM_NCCALCSIZE it causes already sees the new choice.
    decorated_ = decorated;
    if (fullscreen_) {
        // Full screen keeps its bare frame; the new one comes back with the windowed state.
        before_fullscreen_->style = reframe(before_fullscreen_->style);
    } else {
        SetWindowLongPtrW(window_, GWL_STYLE, reframe(GetWindowLongPtrW(window_, GWL_STYLE)));
        if (auto applied = apply_frame_change(); !applied) {
            return applied;
        }
    }
    if (decorated) {
        remove_resize_border_overlay(window_);
        extend_frame_for_shadow(window_, false);
    } else {
        extend_frame_for_shadow(window_, shadow_);
        // An overlay that exists already is kept; only creating one can fail here.
        if (auto overlay = ensure_resize_border_overlay(window_, false); !overlay) {
            return std::unexpected(std::move(overlay.error()));
        }
    }
    return {};
}

platform::PlatformResult<void> TopLevelWindow::set_position(platform::PhysicalPosition position) {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    if (SetWindowPos(window_, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | keep_z_order) ==
        FALSE) {
        return std::unexpected(last_error());
    }
    return {};
}

platform::PlatformResult<void> TopLevelWindow::set_size(platform::PhysicalSize size) {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    // The requested client size is grown by the current frame, so the client area ends up at that
    // size.
    const SIZE outer = outer_size_for_client(size.width, size.height, frame_insets());
    if (SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | keep_z_order) ==
        FALSE) {
        return std::unexpected(last_error());
    }
    return {};
}

platform::PlatformResult<void> TopLevelWindow::set_fullscreen(bool fullscreen) {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    // Asking for the current state changes nothing.
    if (fullscreen == fullscreen_) {
        return {};
    }
    const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
    if (fullscreen) {
        Windowed windowed{style, {}};
        windowed.placement.length = sizeof windowed.placement;
        if (GetWindowPlacement(window_, &windowed.placement) == FALSE) {
            return std::unexpected(last_error());
        }
        const RECT screen = rect_of(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST));
        // Caption and sizing frame come off and WS_POPUP goes on, leaving no frame around the
        // monitor-sized window.
        const LONG_PTR bare =
            (style & ~static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME)) | WS_POPUP;
        SetWindowLongPtrW(window_, GWL_STYLE, bare);
        // Placed on top of the z-order across the rectangle rect_of gives for the nearest monitor,
        // without activating it.
        if (SetWindowPos(window_, top_of_z_order(), screen.left, screen.top,
                         screen.right - screen.left, screen.bottom - screen.top,
                         SWP_FRAMECHANGED | SWP_NOOWNERZORDER | SWP_NOACTIVATE) == FALSE) {
            // On failure the old style goes back and nothing is saved, so the window stays
            // windowed.
            SetWindowLongPtrW(window_, GWL_STYLE, style);
            return std::unexpected(last_error());
        }
        // Saved only after success, so before_fullscreen_ holds a value exactly while fullscreen_
        // is true.
        before_fullscreen_ = windowed;
        fullscreen_ = true;
        return {};
    }
    const Windowed windowed = *before_fullscreen_;
    // The saved frame comes back with the current visible, minimised and maximised bits, so
    // leaving full screen does not, say, show a hidden window.
    SetWindowLongPtrW(window_, GWL_STYLE, (windowed.style & ~state_bits) | (style & state_bits));
    SetWindowPlacement(window_, &windowed.placement);
    before_fullscreen_.reset();
    fullscreen_ = false;
    // The frame change comes last so the restored style takes effect.
    return apply_frame_change();
}

platform::PlatformResult<void> TopLevelWindow::set_focus() {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    return focus_window(window_);
}

platform::PlatformResult<void> TopLevelWindow::start_dragging() {
    if (auto failed = gone()) {
        return std::unexpected(std::move(*failed));
    }
    start_window_drag(window_);
    return {};
}

}  // namespace kandrel::win32
