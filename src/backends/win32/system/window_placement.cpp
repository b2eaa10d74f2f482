/*
 * Turns a window definition's logical sizes into physical pixels for a DPI and adds the frame
 * insets, giving the initial outer rectangle and the limits for WM_GETMINMAXINFO. Sums are widened
 * to 64 bits and clamped back into LONG, so extreme definitions saturate rather than wrap.
 */
#include "src/backends/win32/system/window_placement.hpp"

#include <algorithm>
#include <cmath>

#include "src/backends/win32/system/dpi.hpp"

namespace kandrel::win32 {

namespace {

LONG clamp_to_long(std::int64_t value) noexcept {
    return static_cast<LONG>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

std::uint32_t to_physical_length(double logical, double scale) noexcept {
    const double physical = std::round(logical * scale);
    // The negated test catches not-a-number as well as zero and negatives, since any comparison
    // with NaN is false.
    if (!(physical > 0)) {
        return 0;
    }
    // At scale 1.5, a length of 100 gives 150; large lengths stop at the uint32 maximum.
    return static_cast<std::uint32_t>(std::min(physical, 4294967295.0));
}

std::int32_t to_physical_coordinate(double logical, double scale) noexcept {
    const double physical = std::round(logical * scale);
    // Converting NaN would be undefined, so it becomes 0; other values, infinities included, are
    // clamped first.
    if (std::isnan(physical)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::clamp(physical, -2147483648.0, 2147483647.0));
}

InitialPlacement initial_placement(const window::WindowDefinition& definition,
                                   const RECT& work_area, UINT dpi, FrameInsets frame) noexcept {
    const double scale = scale_of(dpi);
    double width = definition.width;
    double height = definition.height;
    // Minimums apply before maximums, so the maximum wins when they conflict: width 800, minimum
    // 1000, maximum 900 gives 900.
    if (definition.minWidth) {
        width = std::max(width, *definition.minWidth);
    }
    if (definition.minHeight) {
        height = std::max(height, *definition.minHeight);
    }
    if (definition.maxWidth) {
        width = std::min(width, *definition.maxWidth);
    }
    if (definition.maxHeight) {
        height = std::min(height, *definition.maxHeight);
    }
    InitialPlacement placement;
    placement.outer_width =
        clamp_to_long(std::int64_t{to_physical_length(width, scale)} + frame.left + frame.right);
    placement.outer_height =
        clamp_to_long(std::int64_t{to_physical_length(height, scale)} + frame.top + frame.bottom);
    if (definition.center) {
        // Free space is negative when the window is larger than the work area, and the origin then
        // sits before the area's edge: an area from 0 to 1920 with outer width 2000 gives free -80
        // and x -40.
        const std::int64_t free_x =
            std::int64_t{work_area.right} - work_area.left - placement.outer_width;
        const std::int64_t free_y =
            std::int64_t{work_area.bottom} - work_area.top - placement.outer_height;
        placement.origin = POINT{clamp_to_long(work_area.left + free_x / 2),
                                 clamp_to_long(work_area.top + free_y / 2)};
    } else if (definition.x && definition.y) {
        placement.origin = POINT{to_physical_coordinate(*definition.x, scale),
                                 to_physical_coordinate(*definition.y, scale)};
    }
    return placement;
}

TrackLimits track_limits(const window::WindowDefinition& definition, UINT dpi,
                         FrameInsets frame) noexcept {
    const double scale = scale_of(dpi);
    const auto outer = [&](std::optional<double> width, std::optional<double> height,
                           LONG unset) -> std::optional<POINT> {
        // A limit exists when either side is set; the unset side takes `unset`, 0 for the smallest
        // size and INT32_MAX for the largest, so it does not constrain.
        if (!width && !height) {
            return std::nullopt;
        }
        const auto side = [&](std::optional<double> length, LONG insets) {
            return length ? clamp_to_long(std::int64_t{to_physical_length(*length, scale)} + insets)
                          : unset;
        };
        return POINT{side(width, frame.left + frame.right), side(height, frame.top + frame.bottom)};
    };
    TrackLimits limits;
    limits.smallest = outer(definition.minWidth, definition.minHeight, 0);
    limits.largest = outer(definition.maxWidth, definition.maxHeight, INT32_MAX);
    return limits;
}

SIZE outer_size_for_client(std::uint32_t width, std::uint32_t height, FrameInsets frame) noexcept {
    return SIZE{clamp_to_long(std::int64_t{width} + frame.left + frame.right),
                clamp_to_long(std::int64_t{height} + frame.top + frame.bottom)};
}

}  // namespace kandrel::win32
