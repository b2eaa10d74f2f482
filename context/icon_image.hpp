#pragma once

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace kandrel::context {

// Raw RGBA pixels, 4 bytes a pixel, rows top to bottom. Fixed pixels are part of the program
// image and referred to in place; owned pixels are released with the image.
struct IconImage {
    std::variant<std::span<const std::uint8_t>, std::vector<std::uint8_t>> pixels{};
    std::uint32_t width{0};
    std::uint32_t height{0};

    [[nodiscard]] std::span<const std::uint8_t> bytes() const {
        if (const auto* fixed = std::get_if<std::span<const std::uint8_t>>(&pixels)) {
            return *fixed;
        }
        return std::get<std::vector<std::uint8_t>>(pixels);
    }
};

}  // namespace kandrel::context
