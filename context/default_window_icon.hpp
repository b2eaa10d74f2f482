#pragma once

#include <array>
#include <cstdint>

namespace kandrel::context {

inline constexpr std::uint32_t default_window_icon_width = 32;
inline constexpr std::uint32_t default_window_icon_height = 32;

// The default window icon: RGBA, 4 bytes a pixel, rows top to bottom, every pixel opaque. Fixed
// data of the program image, referred to in place; context/default_window_icon.cpp is written
// by tools/gen_icons.py, which also writes the bundle icons in icons-palvery/ from the same design.
extern const std::array<std::uint8_t, 4096> default_window_icon_pixels;

static_assert(default_window_icon_pixels.size() ==
              std::size_t{default_window_icon_width} * default_window_icon_height * 4);

}  // namespace kandrel::context
