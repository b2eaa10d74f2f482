/*
 * Starts a user drag of a window by replaying a caption press at the cursor, packed the way mouse
 * messages carry coordinates.
 */
#include "src/backends/win32/system/window_drag.hpp"

#include <cstdint>

namespace kandrel::win32 {

LPARAM pack_screen_point(POINT point) noexcept {
    // Going through int16_t keeps negative coordinates of monitors left of or above the primary: x
    // of -5 becomes 0xFFFB.
    const auto x = static_cast<std::uint16_t>(static_cast<std::int16_t>(point.x));
    const auto y = static_cast<std::uint16_t>(static_cast<std::int16_t>(point.y));
    return static_cast<LPARAM>(std::uint32_t{x} | (std::uint32_t{y} << 16));
}

void start_window_drag(HWND window) noexcept {
    POINT cursor{};
    if (GetCursorPos(&cursor) == FALSE) {
        return;
    }
    if (ReleaseCapture() == FALSE) {
        return;
    }
    PostMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, pack_screen_point(cursor));
}

}  // namespace kandrel::win32
