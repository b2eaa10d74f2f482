#pragma once

#include <cstdint>

namespace kandrel::platform {

// Sizes and positions in physical pixels, as the system reports them.
struct PhysicalSize {
    std::uint32_t width{0};
    std::uint32_t height{0};

    friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

struct PhysicalPosition {
    std::int32_t x{0};
    std::int32_t y{0};

    friend bool operator==(const PhysicalPosition&, const PhysicalPosition&) = default;
};

// One monitor: the position of its top-left corner and its size.
struct Monitor {
    PhysicalPosition position;
    PhysicalSize size;

    friend bool operator==(const Monitor&, const Monitor&) = default;
};

}  // namespace kandrel::platform
