/*
 * Converts between UTF-8 and UTF-16. UTF-8 to UTF-16 decodes code points with for_each_code_point
 * and encodes each through append_utf16. UTF-16 to UTF-8 pairs surrogates itself and encodes each
 * code point through append_utf8, which replaces lone surrogates.
 */
#include "support/text/utf16.hpp"

#include "support/text/utf8.hpp"

namespace kandrel::text {
namespace {

bool is_high_surrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::u16string utf8_to_utf16(std::string_view utf8) {
    std::u16string out;
    // Each UTF-8 sequence or ill-formed subpart yields no more UTF-16 units than it has bytes, so
    // the input size is enough.
    out.reserve(utf8.size());
    for_each_code_point(utf8, [&out](char32_t code_point) { append_utf16(out, code_point); });
    return out;
}

std::string utf16_to_utf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (is_high_surrogate(unit) && i + 1 < utf16.size() && is_low_surrogate(utf16[i + 1])) {
            const char32_t high = unit - 0xD800u;
            const char32_t low = utf16[i + 1] - 0xDC00u;
            // D83D DE00: high 0x3D and low 0x200 combine to 0xF600, and adding 0x10000 gives
            // U+1F600.
            append_utf8(out, 0x10000 + ((high << 10) | low));
            ++i;
        } else {
            // A lone surrogate of either kind is replaced by append_utf8.
            append_utf8(out, unit);
        }
    }
    return out;
}

void append_utf16(std::u16string& out, char32_t code_point) {
    if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF) {
        code_point = kReplacementCharacter;
    }
    if (code_point < 0x10000) {
        out.push_back(static_cast<char16_t>(code_point));
        return;
    }
    const char32_t offset = code_point - 0x10000;
    // U+1F600: offset 0xF600, whose top ten bits 0x3D give D83D and whose low ten bits 0x200 give
    // DE00.
    out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
}

}  // namespace kandrel::text
