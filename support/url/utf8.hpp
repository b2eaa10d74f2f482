// UTF-8 decoding and encoding as the Encoding Standard does it: an invalid sequence becomes
// one U+FFFD per maximal subpart. Private to the URL library.
#pragma once

#include <string>
#include <string_view>

namespace kandrel::url::detail {

inline constexpr char32_t kReplacement = 0xFFFD;

std::u32string utf8_decode(std::string_view bytes);
void utf8_append(std::string& out, char32_t code_point);
std::string utf8_encode(std::u32string_view code_points);
// `bytes` with each invalid sequence replaced by U+FFFD (a copy of valid input).
std::string utf8_sanitize(std::string_view bytes);

}  // namespace kandrel::url::detail
