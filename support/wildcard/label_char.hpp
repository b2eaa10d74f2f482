#pragma once
// Reading the characters of a label or pattern text, one at a time (internal).

#include <cstddef>
#include <string_view>

#include "support/text/utf8.hpp"
#include "support/wildcard/label_pattern.hpp"

namespace kandrel::wildcard::detail {

struct DecodedChar {
    char32_t value;
    std::size_t length;  // bytes, at least 1
};

constexpr bool is_separator(char32_t c) noexcept {
    return c == U'/' || c == U'\\';
}

constexpr bool chars_equal(char32_t a, char32_t b) noexcept {
    return a == b || (is_separator(a) && is_separator(b));
}

// The character that starts at `at` (< text.size()). A byte that starts no well-formed sequence
// is a raw byte character of its own (one byte, not a whole ill-formed subpart), so that two
// texts give equal characters exactly when their bytes are equal.
inline DecodedChar decode_char(std::string_view text, std::size_t at) noexcept {
    const auto first = static_cast<unsigned char>(text[at]);
    if (first < 0x80U) {
        return {first, 1};
    }
    const auto decoded = text::decode_code_point(text.substr(at));
    if (decoded.valid) {
        return {decoded.value, decoded.length};
    }
    return {kRawByteBase + first, 1};
}

}  // namespace kandrel::wildcard::detail
