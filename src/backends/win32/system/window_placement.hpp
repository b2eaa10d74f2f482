#pragma once
// Where a new top-level window goes and how large it may be, in physical pixels. Pure
// arithmetic over what the system reports, so it is checked without a display.

#include <windows.h>

#include <cstdint>
#include <optional>

#include "context/window/window_definition.hpp"

namespace kandrel::win32 {

// How far the outer rectangle reaches past the client area on each side (zero without a frame).
struct FrameInsets {
    LONG left{0};
    LONG top{0};
    LONG right{0};
    LONG bottom{0};
};

// A length in logical pixels at `scale`, rounded; negative or not-a-number lengths are 0.
[[nodiscard]] std::uint32_t to_physical_length(double logical, double scale) noexcept;
// A coordinate in logical pixels at `scale`, rounded and held within 32 bits.
[[nodiscard]] std::int32_t to_physical_coordinate(double logical, double scale) noexcept;

struct InitialPlacement {
    // The outer top-left corner; none leaves it to the system (CW_USEDEFAULT).
    std::optional<POINT> origin;
    LONG outer_width{0};
    LONG outer_height{0};
};

// The definition's client size (kept within its minimum and maximum) at the monitor's DPI, with
// the frame added; centred on `work_area` when `center` is set, else at `x`, `y` when both are
// given.
[[nodiscard]] InitialPlacement initial_placement(const window::WindowDefinition& definition,
                                                 const RECT& work_area, UINT dpi,
                                                 FrameInsets frame) noexcept;

// The smallest and largest outer size the definition allows at `dpi` (WM_GETMINMAXINFO);
// none where the definition sets no limit.
struct TrackLimits {
    std::optional<POINT> smallest;
    std::optional<POINT> largest;
};
[[nodiscard]] TrackLimits track_limits(const window::WindowDefinition& definition, UINT dpi,
                                       FrameInsets frame) noexcept;

// The outer rectangle holding a client area of `width` by `height` at the window's current spot.
[[nodiscard]] SIZE outer_size_for_client(std::uint32_t width, std::uint32_t height,
                                         FrameInsets frame) noexcept;

}  // namespace kandrel::win32
