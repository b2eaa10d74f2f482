#pragma once

#include <windows.h>

#include "context/window/window_definition.hpp"

namespace kandrel::win32 {

struct WindowStyles {
    DWORD style{0};
    DWORD ex_style{0};
};

// What the frame looks like and which system commands it offers. A window without decorations
// keeps caption, system-menu and sizing bits, so that the system still snaps, animates,
// minimises from the taskbar and draws its shadow; its non-client area is taken away in
// WM_NCCALCSIZE instead.
[[nodiscard]] DWORD frame_style(bool decorated, bool resizable, bool maximizable,
                                bool minimizable) noexcept;

// The styles of a new top-level window, without WS_VISIBLE: the window is shown once placed.
[[nodiscard]] WindowStyles styles_for(const window::WindowDefinition& definition) noexcept;

// The style bits that frame_style decides.
inline constexpr DWORD frame_style_bits = WS_OVERLAPPED | WS_POPUP | WS_CAPTION | WS_SYSMENU |
                                          WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

}  // namespace kandrel::win32
