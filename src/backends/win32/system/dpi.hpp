#pragma once
// Display scaling. The process declares per-monitor awareness at run time (the manifest carries
// none), so window sizes are physical pixels and logical sizes are scaled by the monitor's DPI.
// Each call falls back to the system-wide value where the system lacks the per-monitor one.

#include <windows.h>

namespace kandrel::win32 {

inline constexpr UINT default_dpi = 96;

// Best effort: per-monitor awareness (v2, else v1), before the first window exists.
void declare_per_monitor_dpi_awareness() noexcept;

[[nodiscard]] UINT dpi_for_window(HWND window) noexcept;
[[nodiscard]] UINT dpi_for_monitor(HMONITOR monitor) noexcept;
[[nodiscard]] int system_metric_for_dpi(int index, UINT dpi) noexcept;
// The outer rectangle for a client rectangle, for windows with a system frame.
bool adjust_window_rect_for_dpi(RECT& rect, DWORD style, DWORD ex_style, UINT dpi) noexcept;

[[nodiscard]] inline double scale_of(UINT dpi) noexcept {
    return static_cast<double>(dpi) / default_dpi;
}

}  // namespace kandrel::win32
