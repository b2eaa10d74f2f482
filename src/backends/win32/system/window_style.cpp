/*
 * Maps a window definition's frame options onto Win32 window and extended styles.
 */
#include "src/backends/win32/system/window_style.hpp"

namespace kandrel::win32 {

DWORD frame_style(bool decorated, bool resizable, bool maximizable, bool minimizable) noexcept {
    // WS_OVERLAPPED is zero, so a decorated window gets only caption and system menu here, while
    // an undecorated one adds WS_POPUP and keeps the caption bits.
    DWORD style = (decorated ? WS_OVERLAPPED : WS_POPUP) | WS_CAPTION | WS_SYSMENU;
    if (resizable) {
        style |= WS_THICKFRAME;
    }
    if (maximizable) {
        style |= WS_MAXIMIZEBOX;
    }
    if (minimizable) {
        style |= WS_MINIMIZEBOX;
    }
    return style;
}

WindowStyles styles_for(const window::WindowDefinition& definition) noexcept {
    WindowStyles styles;
    styles.style = frame_style(definition.decorations, definition.resizable, definition.maximizable,
                               definition.minimizable) |
                   WS_CLIPCHILDREN;
    if (definition.alwaysOnTop) {
        styles.ex_style |= WS_EX_TOPMOST;
    }
    if (!definition.focusable) {
        styles.ex_style |= WS_EX_NOACTIVATE;
    }
    return styles;
}

}  // namespace kandrel::win32
