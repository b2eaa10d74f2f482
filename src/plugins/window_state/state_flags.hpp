#pragma once

#include <cstdint>
#include <optional>

namespace kandrel::window_state {

// Which parts of a window's state an operation restores or records.
enum class StateFlags : std::uint32_t {
    SIZE = 1,
    POSITION = 2,
    MAXIMIZED = 4,
    VISIBLE = 8,
    DECORATIONS = 16,
    FULLSCREEN = 32,
    ALL = 63,
};

[[nodiscard]] constexpr std::uint32_t to_bits(StateFlags flags) {
    return static_cast<std::uint32_t>(flags);
}

[[nodiscard]] constexpr StateFlags operator|(StateFlags a, StateFlags b) {
    return static_cast<StateFlags>(to_bits(a) | to_bits(b));
}

// Whether `flags` holds any bit of `wanted`.
[[nodiscard]] constexpr bool has_any(StateFlags flags, StateFlags wanted) {
    return (to_bits(flags) & to_bits(wanted)) != 0;
}

// The flags of a value that a page supplies; none when a bit above the six is set.
[[nodiscard]] constexpr std::optional<StateFlags> state_flags_from_bits(std::uint32_t bits) {
    if ((bits & ~to_bits(StateFlags::ALL)) != 0) {
        return std::nullopt;
    }
    return static_cast<StateFlags>(bits);
}

}  // namespace kandrel::window_state
