#pragma once
// UTF-8 decoding and encoding.
//
// Invalid input is decoded the way browsers decode it (the WHATWG Encoding Standard's UTF-8
// decoder): each maximal subpart of an ill-formed sequence becomes one U+FFFD. A maximal subpart
// is the longest prefix of a well-formed sequence that the bytes begin; the byte that breaks the
// sequence is not consumed and starts the next one. So "\xE2\x82" followed by "A" gives U+FFFD
// then "A", and "\xF0\x80" gives two U+FFFD (0x80 cannot follow 0xF0). Surrogates (ED A0..BF)
// and overlong forms are ill-formed.

#include <cstddef>
#include <string>
#include <string_view>

namespace kandrel::text {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// One step of decoding: the code point at the front of the bytes and how many bytes it took.
struct DecodedCodePoint {
    char32_t value;      // kReplacementCharacter when !valid
    std::size_t length;  // bytes consumed; at least 1 unless the input was empty
    bool valid;          // false for an ill-formed subpart (or empty input)
};

// Decodes the first code point of `bytes`. Empty input gives {U+FFFD, 0, false}.
DecodedCodePoint decode_code_point(std::string_view bytes) noexcept;

// Calls `visit(char32_t)` for every code point of `bytes`, U+FFFD for each ill-formed subpart.
template <class Visitor>
void for_each_code_point(std::string_view bytes, Visitor&& visit) {
    while (!bytes.empty()) {
        const DecodedCodePoint decoded = decode_code_point(bytes);
        visit(decoded.value);
        bytes.remove_prefix(decoded.length);
    }
}

bool is_valid_utf8(std::string_view bytes) noexcept;

// `bytes` as valid UTF-8: unchanged when already valid, else every ill-formed subpart replaced.
std::string decode_utf8_lossy(std::string_view bytes);

// Moves the first code point of `bytes` (which must not be empty) to the end of `out`: its own
// bytes when well-formed, else U+FFFD for the ill-formed subpart.
void append_code_point_lossy(std::string& out, std::string_view& bytes);

// Appends the UTF-8 form of `code_point`; a surrogate or a value above U+10FFFF, which have
// none, appends U+FFFD.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace kandrel::text
