#pragma once

#include <windows.h>

#include <vector>

#include "src/platform/geometry.hpp"
#include "src/platform/platform_error.hpp"

namespace kandrel::win32 {

// A monitor's rectangle as the shell's Monitor: its top-left corner and its size.
[[nodiscard]] platform::Monitor monitor_from_rect(const RECT& rect) noexcept;

// Every display monitor, in the order EnumDisplayMonitors lists them.
[[nodiscard]] platform::PlatformResult<std::vector<platform::Monitor>> list_monitors();

// The monitor a new window is placed on: the one holding `point`, else the primary one.
[[nodiscard]] HMONITOR monitor_at(POINT point) noexcept;
[[nodiscard]] HMONITOR primary_monitor() noexcept;
// The monitor's work area (the screen less the taskbar); the whole monitor when unknown.
[[nodiscard]] RECT work_area_of(HMONITOR monitor) noexcept;
[[nodiscard]] RECT rect_of(HMONITOR monitor) noexcept;

}  // namespace kandrel::win32
