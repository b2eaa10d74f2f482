/*
 * Converts between Win32 wide text and UTF-8 by copying code units through std::u16string into the
 * shared UTF-16 routines; the strict variant scans for surrogate pairing first, then hands valid
 * text to the lenient conversion.
 */
#include "src/backends/win32/system/wide_text.hpp"

#include "support/text/utf16.hpp"

namespace kandrel::win32 {

// The element-wise copies between wchar_t and char16_t below depend on equal widths.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide text is UTF-16");

std::wstring to_wide(std::string_view utf8) {
    const std::u16string utf16 = text::utf8_to_utf16(utf8);
    return std::wstring(utf16.begin(), utf16.end());
}

std::string to_utf8(std::wstring_view wide) {
    const std::u16string utf16(wide.begin(), wide.end());
    return text::utf16_to_utf8(utf16);
}

std::optional<std::string> to_utf8_strict(std::wstring_view wide) {
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const auto unit = static_cast<char16_t>(wide[i]);
        // A high surrogate must be followed directly by a low one, and both are then skipped: D83D
        // DE00 passes, while D83D followed by 0041 returns nothing.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const bool paired = i + 1 < wide.size() &&
                                static_cast<char16_t>(wide[i + 1]) >= 0xDC00 &&
                                static_cast<char16_t>(wide[i + 1]) <= 0xDFFF;
            if (!paired) {
                return std::nullopt;
            }
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return std::nullopt;
        }
    }
    return to_utf8(wide);
}

}  // namespace kandrel::win32
