/*
 * Lists display monitors as positions and sizes, and answers rectangle questions about a monitor
 * handle. list_monitors enumerates through collect_monitor, which converts each monitor's
 * rectangle with monitor_from_rect into the vector passed as its data. work_area_of and rect_of go
 * through info_of, which falls back to the primary screen's size at the origin.
 */
#include "src/backends/win32/system/monitors.hpp"

#include <cstdint>

#include "src/backends/win32/system/win32_error.hpp"

namespace kandrel::win32 {

namespace {

BOOL CALLBACK collect_monitor(HMONITOR, HDC, LPRECT rect, LPARAM data) {
    auto* monitors = reinterpret_cast<std::vector<platform::Monitor>*>(data);
    monitors->push_back(monitor_from_rect(*rect));
    // Returning TRUE keeps the enumeration going to the last monitor.
    return TRUE;
}

MONITORINFO info_of(HMONITOR monitor) noexcept {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor == nullptr || GetMonitorInfoW(monitor, &info) == FALSE) {
        info.rcMonitor = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        info.rcWork = info.rcMonitor;
    }
    return info;
}

}  // namespace

platform::Monitor monitor_from_rect(const RECT& rect) noexcept {
    // The width of a well-formed rectangle is never negative; a broken one counts as empty.
    const auto extent = [](LONG low, LONG high) {
        // The difference is taken in 64 bits: from -2147483648 to 2147483647 it is 4294967295,
        // which fits the unsigned result but not a LONG. A right edge below the left one gives 0.
        const std::int64_t size = std::int64_t{high} - low;
        return size > 0 ? static_cast<std::uint32_t>(size) : std::uint32_t{0};
    };
    return platform::Monitor{{rect.left, rect.top},
                             {extent(rect.left, rect.right), extent(rect.top, rect.bottom)}};
}

platform::PlatformResult<std::vector<platform::Monitor>> list_monitors() {
    std::vector<platform::Monitor> monitors;
    if (EnumDisplayMonitors(nullptr, nullptr, &collect_monitor,
                            reinterpret_cast<LPARAM>(&monitors)) == FALSE) {
        return std::unexpected(last_error());
    }
    return monitors;
}

HMONITOR monitor_at(POINT point) noexcept {
    return MonitorFromPoint(point, MONITOR_DEFAULTTOPRIMARY);
}

HMONITOR primary_monitor() noexcept {
    return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

RECT work_area_of(HMONITOR monitor) noexcept {
    return info_of(monitor).rcWork;
}

RECT rect_of(HMONITOR monitor) noexcept {
    return info_of(monitor).rcMonitor;
}

}  // namespace kandrel::win32
