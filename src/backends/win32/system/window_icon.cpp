/*
 * Builds a Win32 icon from RGBA pixels: a top-down 32-bit DIB section receives the pixels
 * reordered to BGRA, an all-zero monochrome mask is made alongside, and CreateIconIndirect
 * combines the two bitmaps into one icon.
 */
#include "src/backends/win32/system/window_icon.hpp"

#include <vector>

#include "context/default_window_icon.hpp"
#include "src/backends/win32/system/win32_error.hpp"

namespace kandrel::win32 {

platform::PlatformResult<UniqueIcon> icon_from_rgba(std::span<const std::uint8_t> rgba,
                                                    std::uint32_t width, std::uint32_t height) {
    // Sizes outside 1 to 256 are refused, and the span must hold exactly four bytes a pixel: a 16
    // by 16 icon needs 1024 bytes.
    if (width == 0 || height == 0 || width > 256 || height > 256 ||
        rgba.size() != std::size_t{width} * height * 4) {
        return std::unexpected(platform::PlatformError{"the icon's pixels do not match its size"});
    }
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = static_cast<LONG>(width);
    header.bV5Height = -static_cast<LONG>(height);  // rows top to bottom
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    // With these masks each pixel is a little-endian 32-bit value, so its bytes lie in memory as
    // blue, green, red, alpha, the order the copy loop below writes.
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    UniqueBitmap colour{CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&header),
                                         DIB_RGB_COLORS, &bits, nullptr, 0)};
    // The screen DC serves only to create the section and is returned before the result is
    // checked, on success and failure alike.
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    if (!colour || bits == nullptr) {
        return std::unexpected(last_error());
    }
    auto* out = static_cast<std::uint8_t*>(bits);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        out[i + 0] = rgba[i + 2];
        out[i + 1] = rgba[i + 1];
        out[i + 2] = rgba[i + 0];
        out[i + 3] = rgba[i + 3];
    }
    // The alpha channel decides transparency; the mask is all zero.
    const std::vector<std::uint8_t> mask_bits(std::size_t{(width + 15) / 16 * 2} * height, 0);
    UniqueBitmap mask{
        CreateBitmap(static_cast<int>(width), static_cast<int>(height), 1, 1, mask_bits.data())};
    if (!mask) {
        return std::unexpected(last_error());
    }
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask.get();
    info.hbmColor = colour.get();
    UniqueIcon icon{CreateIconIndirect(&info)};
    if (!icon) {
        return std::unexpected(last_error());
    }
    return icon;
}

platform::PlatformResult<UniqueIcon> default_window_icon() {
    return icon_from_rgba(context::default_window_icon_pixels, context::default_window_icon_width,
                          context::default_window_icon_height);
}

}  // namespace kandrel::win32
