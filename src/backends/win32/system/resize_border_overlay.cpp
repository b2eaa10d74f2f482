/*
 * Keeps a transparent child window over the parent's client area whose window region is the client
 * rectangle minus an inner rectangle, so that mouse hits on the remaining ring report resize
 * edges. ensure_resize_border_overlay registers the class and creates the overlay. It passes the
 * top-strip flag through the creation data into GWLP_USERDATA and subclasses the parent with a
 * heap OverlayLink. The subclass refits the overlay on each WM_SIZE and frees the link at
 * WM_NCDESTROY, unless remove_resize_border_overlay took it earlier through the window property.
 * The overlay answers hit tests with the edge under the cursor and turns a press on an edge into a
 * WM_NCLBUTTONDOWN posted to the parent. The flag lives twice, in the overlay's user data for hit
 * testing and in the link for the shape, so set_top_strip_message must reach both windows to keep
 * them agreeing.
 */
#include "src/backends/win32/system/resize_border_overlay.hpp"

#include <commctrl.h>

#include <cstdint>
#include <memory>

#include "src/backends/win32/system/callback_guard.hpp"
#include "src/backends/win32/system/dpi.hpp"
#include "src/backends/win32/system/handle_values.hpp"
#include "src/backends/win32/system/resize_border_geometry.hpp"
#include "src/backends/win32/system/unique_handle.hpp"
#include "src/backends/win32/system/win32_error.hpp"
#include "src/backends/win32/system/window_drag.hpp"

namespace kandrel::win32 {

namespace {

// The same id goes to SetWindowSubclass and to both RemoveWindowSubclass calls; removing with
// another id would leave this subclass in place.
constexpr UINT_PTR subclass_id = 0x4B52;  // one subclass of ours per top-level window
// The top-level window also carries the link as a property, for taking the subclass off again.
constexpr const wchar_t* link_property = L"Kandrel.ResizeBorderLink";

// What the top-level window's subclass keeps: its overlay and its copy of the top-strip flag.
struct OverlayLink {
    // The overlay child; WM_SIZE checks it with IsWindow before refitting, as the parent can
    // outlive it.
    HWND overlay{nullptr};
    // Decides the region's shape in fit_overlay; hit testing reads the overlay's own copy in
    // GWLP_USERDATA instead.
    bool top_strip{false};
};

// The sizing-frame thickness at the window's DPI, so the ring widens on denser monitors; both the
// region and hit testing use it, which keeps the drawn ring and the hit ring the same width.
BorderFrame frame_of(HWND window) noexcept {
    const UINT dpi = dpi_for_window(window);
    return BorderFrame{system_metric_for_dpi(SM_CXFRAME, dpi),
                       system_metric_for_dpi(SM_CYFRAME, dpi)};
}

// Read from the parent's current style on every message, so clearing WS_THICKFRAME stops resizing
// through the overlay without removing it.
bool has_sizing_border(HWND parent) noexcept {
    const auto style = static_cast<std::uintptr_t>(GetWindowLongPtrW(parent, GWL_STYLE));
    return (style & WS_THICKFRAME) != 0;
}

// Any non-zero user data counts as set; WM_NCCREATE and set_top_strip_message both store only 0 or
// 1.
bool overlay_top_strip(HWND overlay) noexcept {
    return GetWindowLongPtrW(overlay, GWLP_USERDATA) != 0;
}

// The coordinates are signed 16-bit halves of lparam; going through int16_t keeps negative
// positions, e.g. a low word of 0xFFF6 gives x = -10 on a monitor left of the primary one.
POINT point_of(LPARAM lparam) noexcept {
    const auto bits = static_cast<std::uintptr_t>(lparam);
    return POINT{static_cast<std::int16_t>(low_word(bits)),
                 static_cast<std::int16_t>(high_word(bits))};
}

// Gives the overlay the parent's client area and its shape, or no size while maximised.
void fit_overlay(HWND parent, HWND overlay, bool top_strip) noexcept {
    constexpr UINT keep = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    // Maximised, the overlay shrinks to zero size so no edge is left to drag; the WM_SIZE of the
    // next restore gives it its size back.
    if (IsZoomed(parent) != FALSE) {
        SetWindowPos(overlay, nullptr, 0, 0, 0, 0, keep);
        return;
    }
    RECT client{};
    GetClientRect(parent, &client);
    // The overlay always sits at the client origin, so the client rectangle's right and bottom are
    // its width and height.
    SetWindowPos(overlay, nullptr, 0, 0, client.right, client.bottom, keep);
    // The hole uses the same frame and flag as hit testing, so the region and the hit codes
    // describe one ring.
    const RECT inner = overlay_inner_rect(client.right, client.bottom, frame_of(parent), top_strip);
    UniqueRegion shape{CreateRectRgn(0, 0, client.right, client.bottom)};
    UniqueRegion hole{CreateRectRgn(inner.left, inner.top, inner.right, inner.bottom)};
    // On any failure the overlay keeps whatever region it had, and both regions are freed by their
    // owners.
    if (!shape || !hole || CombineRgn(shape.get(), shape.get(), hole.get(), RGN_DIFF) == ERROR) {
        return;
    }
    // The system owns the region once it is set.
    if (SetWindowRgn(overlay, shape.get(), TRUE) != 0) {
        (void)shape.release();
    }
}

// The point goes into overlay coordinates and is classified against the overlay's size; the frame
// is taken from the parent, whose DPI frame_of reads.
LRESULT hit_of(HWND overlay, POINT screen) noexcept {
    POINT local = screen;
    ScreenToClient(overlay, &local);
    RECT client{};
    GetClientRect(overlay, &client);
    return resize_border_hit(local, client.right, client.bottom, frame_of(GetParent(overlay)),
                             overlay_top_strip(overlay));
}

// With no sizing border on the parent every message falls to DefWindowProcW, so hits and presses
// are handled the default way.
LRESULT CALLBACK overlay_procedure(HWND overlay, UINT message, WPARAM wparam, LPARAM lparam) {
    return guard_callback([&]() -> LRESULT {
        HWND parent = GetParent(overlay);
        switch (message) {
            // lpCreateParams carries the initial flag, 0 or 1, from ensure_resize_border_overlay;
            // it is stored before any hit test can read it.
            case WM_NCCREATE: {
                const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
                SetWindowLongPtrW(overlay, GWLP_USERDATA,
                                  reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
                break;
            }
            // Changes only the overlay's hit-test flag; the parent's link keeps its own copy for
            // the shape.
            case set_top_strip_message:
                SetWindowLongPtrW(overlay, GWLP_USERDATA, wparam != 0 ? 1 : 0);
                return 0;
            // The code from resize_border_hit goes back to the system, which picks the cursor from
            // it.
            case WM_NCHITTEST:
                if (has_sizing_border(parent)) {
                    return hit_of(overlay, point_of(lparam));
                }
                break;
            // WM_LBUTTONDOWN carries client coordinates and WM_NCLBUTTONDOWN screen coordinates,
            // so only the first is converted before the hit test.
            case WM_LBUTTONDOWN:
            case WM_NCLBUTTONDOWN:
                if (has_sizing_border(parent)) {
                    POINT screen = point_of(lparam);
                    if (message == WM_LBUTTONDOWN) {
                        ClientToScreen(overlay, &screen);
                    }
                    const LRESULT hit = hit_of(overlay, screen);
                    // Posted rather than sent, so the sizing loop starts after this handler has
                    // returned; a press off an edge falls through to DefWindowProcW.
                    if (is_resize_edge(hit)) {
                        // The top-level window runs the system's sizing loop, not the overlay.
                        PostMessageW(parent, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit),
                                     pack_screen_point(screen));
                        return 0;
                    }
                }
                break;
            // Non-zero tells the system the background is erased, so nothing is filled over what
            // lies beneath.
            case WM_ERASEBKGND:
                return 1;
            case WM_PAINT: {
                // It draws nothing: what lies beneath shows through the ring.
                PAINTSTRUCT paint{};
                BeginPaint(overlay, &paint);
                EndPaint(overlay, &paint);
                return 0;
            }
            default:
                break;
        }
        return DefWindowProcW(overlay, message, wparam, lparam);
    });
}

// data is the OverlayLink given to SetWindowSubclass; this subclass frees it at WM_NCDESTROY
// unless remove_resize_border_overlay has already taken it.
LRESULT CALLBACK parent_subclass(HWND parent, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                 DWORD_PTR data) {
    return guard_callback([&]() -> LRESULT {
        auto* link = reinterpret_cast<OverlayLink*>(data);
        switch (message) {
            case WM_SIZE: {
                // The parent's own sizing runs first, then the overlay follows the new client
                // size; the parent's result is returned unchanged.
                const LRESULT result = DefSubclassProc(parent, message, wparam, lparam);
                if (IsWindow(link->overlay) != FALSE) {
                    fit_overlay(parent, link->overlay, link->top_strip);
                }
                return result;
            }
            // Only the shape flag changes here; the region takes the new shape at the next
            // WM_SIZE, not at once.
            case set_top_strip_message:
                link->top_strip = wparam != 0;
                return 0;
            // Property, subclass and link are all let go at the parent's last message; the
            // unique_ptr deletes the link as the case returns, after DefSubclassProc has run.
            case WM_NCDESTROY: {
                RemovePropW(parent, link_property);
                RemoveWindowSubclass(parent, &parent_subclass, subclass_id);
                const std::unique_ptr<OverlayLink> owned{link};
                return DefSubclassProc(parent, message, wparam, lparam);
            }
            default:
                return DefSubclassProc(parent, message, wparam, lparam);
        }
    });
}

}  // namespace

// Searches the parent's direct children by class and window name; with several matches the first
// one found is returned.
HWND find_resize_border_overlay(HWND parent) noexcept {
    return FindWindowExW(parent, nullptr, overlay_class_name, overlay_window_name);
}

// An overlay that already exists is returned as it is, with its own flag, whatever `top_strip`
// says.
platform::PlatformResult<HWND> ensure_resize_border_overlay(HWND parent, bool top_strip) {
    if (HWND existing = find_resize_border_overlay(parent)) {
        return existing;
    }
    WNDCLASSEXW overlay_class{};
    overlay_class.cbSize = sizeof overlay_class;
    overlay_class.lpfnWndProc = &overlay_procedure;
    overlay_class.hInstance = this_module();
    overlay_class.lpszClassName = overlay_class_name;
    // From the second overlay on, registration fails with ERROR_CLASS_ALREADY_EXISTS, which counts
    // as success.
    if (RegisterClassExW(&overlay_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return std::unexpected(last_error());
    }
    RECT client{};
    GetClientRect(parent, &client);
    // The creation parameter carries the flag as 0 or 1 to WM_NCCREATE; WS_CLIPSIBLINGS keeps
    // siblings from painting into it.
    HWND overlay = CreateWindowExW(
        0, overlay_class_name, overlay_window_name, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
        client.right, client.bottom, parent, nullptr, this_module(),
        reinterpret_cast<void*>(static_cast<std::intptr_t>(top_strip ? 1 : 0)));
    if (overlay == nullptr) {
        return std::unexpected(last_error());
    }
    auto link = std::make_unique<OverlayLink>(OverlayLink{overlay, top_strip});
    // On failure the overlay is destroyed and the unique_ptr frees the link, so no overlay stays
    // behind.
    if (SetWindowSubclass(parent, &parent_subclass, subclass_id,
                          reinterpret_cast<DWORD_PTR>(link.get())) == FALSE) {
        DestroyWindow(overlay);
        return std::unexpected(platform::PlatformError{"the window could not be subclassed"});
    }
    // From here on the subclass owns the link; it is released with the window.
    SetPropW(parent, link_property, link.release());
    // Moved to the top of the child order so it lies above children created before it; children
    // added later need raise_resize_border_overlay.
    SetWindowPos(overlay, top_of_z_order(), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    // Until this first fit the overlay has no region and covers the whole client area.
    fit_overlay(parent, overlay, top_strip);
    return overlay;
}

void raise_resize_border_overlay(HWND parent) noexcept {
    if (HWND overlay = find_resize_border_overlay(parent)) {
        SetWindowPos(overlay, top_of_z_order(), 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
}

void remove_resize_border_overlay(HWND parent) noexcept {
    // The property holds the same pointer as the subclass data; taking it out first means only
    // this function or WM_NCDESTROY frees the link, never both.
    if (auto* link = static_cast<OverlayLink*>(RemovePropW(parent, link_property))) {
        RemoveWindowSubclass(parent, &parent_subclass, subclass_id);
        const std::unique_ptr<OverlayLink> owned{link};
    }
    // The overlay is destroyed even when the parent had no link property.
    if (HWND overlay = find_resize_border_overlay(parent)) {
        DestroyWindow(overlay);
    }
}

}  // namespace kandrel::win32
