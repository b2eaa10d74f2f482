#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

#include "src/backends/win32/system/unique_handle.hpp"
#include "src/platform/platform_error.hpp"

namespace kandrel::win32 {

// An icon from RGBA pixels (4 bytes a pixel, rows top to bottom) with their alpha kept.
[[nodiscard]] platform::PlatformResult<UniqueIcon> icon_from_rgba(
    std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height);

// The context's default window icon, the icon of every window of the application.
[[nodiscard]] platform::PlatformResult<UniqueIcon> default_window_icon();

}  // namespace kandrel::win32
