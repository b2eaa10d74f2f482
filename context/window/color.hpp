#pragma once

#include <cstdint>

namespace kandrel::window {

// Four 8-bit channels; alpha 255 is opaque.
struct Color {
    std::uint8_t red{0};
    std::uint8_t green{0};
    std::uint8_t blue{0};
    std::uint8_t alpha{255};

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

static_assert(sizeof(Color) == 4);

}  // namespace kandrel::window
