#pragma once

#include <windows.h>

namespace kandrel::win32 {

// A screen point as a mouse message carries it: x in the low 16 bits and y in the high 16
// bits, each as a signed 16-bit value.
[[nodiscard]] LPARAM pack_screen_point(POINT point) noexcept;

// Hands the window to the system's move loop: reads the cursor position, releases the mouse
// capture and posts a caption press (WM_NCLBUTTONDOWN, HTCAPTION) at that position. The first
// step that fails ends it quietly; the mouse button's state is not tested.
void start_window_drag(HWND window) noexcept;

}  // namespace kandrel::win32
