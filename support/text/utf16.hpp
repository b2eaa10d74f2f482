#pragma once
// Conversions between UTF-8 and UTF-16 (the form of Win32 wide strings; the Win32 layer turns
// std::u16string into wchar_t text itself).

#include <string>
#include <string_view>

namespace kandrel::text {

// Ill-formed UTF-8 becomes U+FFFD, one per maximal subpart (as decode_utf8_lossy).
std::u16string utf8_to_utf16(std::string_view utf8);

// An unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8(std::u16string_view utf16);

// Appends the UTF-16 form of `code_point`; a surrogate or a value above U+10FFFF appends U+FFFD.
void append_utf16(std::u16string& out, char32_t code_point);

}  // namespace kandrel::text
