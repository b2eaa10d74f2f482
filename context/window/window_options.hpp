#pragma once

#include <cstdint>
#include <variant>

namespace kandrel::window {

enum class Theme { Light, Dark };

enum class TitleBarStyle { Visible, Transparent, Overlay };

enum class BackgroundThrottling { Disabled, Suspend, Throttle };

enum class ScrollBarStyle { Default, FluentOverlay };

struct Position {
    double x{0};
    double y{0};

    friend constexpr bool operator==(const Position&, const Position&) = default;
};

// The margin kept free on each side when a window is held inside its monitor.
struct OverflowMargin {
    std::uint32_t width{0};
    std::uint32_t height{0};

    friend constexpr bool operator==(const OverflowMargin&, const OverflowMargin&) = default;
};

// Either a plain on/off, or on with a margin.
using PreventOverflow = std::variant<bool, OverflowMargin>;

}  // namespace kandrel::window
