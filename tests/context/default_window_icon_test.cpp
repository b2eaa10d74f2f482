/*
 * Checks the embedded default window icon, a 32 by 32 RGBA image. Its pixels are either emerald
 * background, white strokes, or a rounded mix of the two. rgb_at reads one pixel out of the flat
 * byte array, and is_blend decides whether a colour can be such a mix.
 */
#include "context/default_window_icon.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace kandrel::context {
namespace {

using Rgb = std::array<std::uint8_t, 3>;
constexpr Rgb emerald{5, 150, 105};
constexpr Rgb white{255, 255, 255};

Rgb rgb_at(std::uint32_t x, std::uint32_t y) {
    // Rows are stored one after another, four bytes per pixel, so pixel (1, 2) starts at (2 * 32 +
    // 1) * 4 = 260; the fourth byte, alpha, is skipped.
    const std::size_t at = (std::size_t{y} * default_window_icon_width + x) * 4;
    return {default_window_icon_pixels[at], default_window_icon_pixels[at + 1],
            default_window_icon_pixels[at + 2]};
}

// A blend of emerald and white: one mix proportion, rounded per channel, gives all three.
bool is_blend(const Rgb& c) {
    // Each channel limits the mix proportion t to the range where emerald + t * span rounds to the
    // channel's value; the colour is a blend when these ranges, clipped to [0, 1], still meet. For
    // example {130, 203, 180} gives [0.498, 0.502], [0.500, 0.510] and [0.497, 0.503], which
    // overlap.
    double lowest = 0.0;
    double highest = 1.0;
    for (std::size_t i = 0; i < 3; ++i) {
        const double span = white[i] - emerald[i];
        const double mix = (c[i] - emerald[i]) / span;
        lowest = std::max(lowest, mix - 0.5 / span);
        highest = std::min(highest, mix + 0.5 / span);
    }
    // The 1e-9 slack keeps ranges that only touch from being lost to floating-point error.
    return c != emerald && c != white && lowest <= highest + 1e-9;
}

TEST(DefaultWindowIcon, Is32By32AndOpaque) {
    EXPECT_EQ(default_window_icon_width, 32U);
    EXPECT_EQ(default_window_icon_height, 32U);
    // 4096 bytes is 32 * 32 pixels of four bytes each, so the loop visits every alpha byte:
    // offsets 3, 7, 11 and so on.
    ASSERT_EQ(default_window_icon_pixels.size(), 4096U);
    for (std::size_t at = 3; at < default_window_icon_pixels.size(); at += 4) {
        ASSERT_EQ(default_window_icon_pixels[at], 255) << "pixel " << at / 4;
    }
    EXPECT_EQ(rgb_at(0, 0), emerald);
}

TEST(DefaultWindowIcon, HasTheDesignsPixelCountsAndAPlainBorder) {
    int plain = 0;
    int strokes = 0;
    int blends = 0;
    for (std::uint32_t y = 0; y < 32; ++y) {
        for (std::uint32_t x = 0; x < 32; ++x) {
            const Rgb c = rgb_at(x, y);
            if (c == emerald) {
                ++plain;
            } else if (c == white) {
                ++strokes;
            } else {
                EXPECT_TRUE(is_blend(c)) << "(" << x << ", " << y << ") is not a blend";
                ++blends;
            }
            // The border is four pixels deep on each side, leaving a 25 by 25 interior.
            const bool border = x <= 3 || x >= 29 || y <= 3 || y >= 29;
            if (border) {
                EXPECT_EQ(c, emerald) << "border pixel (" << x << ", " << y << ")";
            }
        }
    }
    // The three counts sum to 1024, every pixel of the image.
    EXPECT_EQ(plain, 675);
    EXPECT_EQ(strokes, 69);
    EXPECT_EQ(blends, 280);
}

TEST(DefaultWindowIcon, StrokesRiseFromLowerLeftToUpperRight) {
    // The middle of each stroke is white; between the first two strokes lies emerald.
    EXPECT_EQ(rgb_at(12, 12), white);
    EXPECT_EQ(rgb_at(16, 16), white);
    EXPECT_EQ(rgb_at(19, 19), white);
    // Along a stroke (up and to the right) the colour stays white; across it, it does not.
    EXPECT_EQ(rgb_at(14, 10), white);
    EXPECT_EQ(rgb_at(10, 14), white);
    EXPECT_NE(rgb_at(10, 10), white);
    EXPECT_NE(rgb_at(14, 14), white);
    EXPECT_EQ(rgb_at(5, 5), emerald);
    EXPECT_EQ(rgb_at(26, 26), emerald);
}

}  // namespace
}  // namespace kandrel::context
