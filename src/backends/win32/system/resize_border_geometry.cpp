/*
 * Computes the resize overlay's cut-out and maps a point on it to a sizing hit code. Corners are
 * tested before single edges, so a point inside two bands reports the corner.
 */
#include "src/backends/win32/system/resize_border_geometry.hpp"

namespace kandrel::win32 {

RECT overlay_inner_rect(LONG width, LONG height, BorderFrame frame, bool top_strip) noexcept {
    if (top_strip) {
        return RECT{0, frame.height, width, height};
    }
    return RECT{frame.width, frame.height, width - frame.width, height - frame.height};
}

LRESULT resize_border_hit(POINT point, LONG width, LONG height, BorderFrame frame,
                          bool top_strip) noexcept {
    if (top_strip) {
        return HTTOP;
    }
    // With width 800 and a frame width of 8, x below 8 is left and x of 792 or more is right, so
    // each band is exactly frame.width pixels wide.
    const bool left = point.x < frame.width;
    const bool right = point.x >= width - frame.width;
    const bool top = point.y < frame.height;
    const bool bottom = point.y >= height - frame.height;
    if (top && left) {
        return HTTOPLEFT;
    }
    if (top && right) {
        return HTTOPRIGHT;
    }
    if (bottom && left) {
        return HTBOTTOMLEFT;
    }
    if (bottom && right) {
        return HTBOTTOMRIGHT;
    }
    if (left) {
        return HTLEFT;
    }
    if (right) {
        return HTRIGHT;
    }
    if (top) {
        return HTTOP;
    }
    if (bottom) {
        return HTBOTTOM;
    }
    // Only points inside the inner edges of all four bands reach this line.
    return HTTRANSPARENT;
}

bool is_resize_edge(LRESULT hit) noexcept {
    switch (hit) {
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTBOTTOM:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
            return true;
        default:
            return false;
    }
}

}  // namespace kandrel::win32
