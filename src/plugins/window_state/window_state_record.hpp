#pragma once

#include <cstdint>

namespace kandrel::window_state {

// One window's saved state, in the field order of the state file. Sizes are the client area's
// and positions the outer top-left corner's, both in physical pixels.
struct WindowStateRecord {
    std::uint32_t width{0};
    std::uint32_t height{0};
    std::int32_t x{0};
    std::int32_t y{0};
    // Where the window stood before its most recent recorded move.
    std::int32_t prev_x{0};
    std::int32_t prev_y{0};
    bool maximized{false};
    bool visible{true};
    bool decorated{true};
    bool fullscreen{false};

    friend bool operator==(const WindowStateRecord&, const WindowStateRecord&) = default;

    // A record equal to the default one counts as no saved state.
    [[nodiscard]] bool is_default() const { return *this == WindowStateRecord{}; }
};

}  // namespace kandrel::window_state
