#pragma once

// Code-point helpers of the regular-expression engine: UTF-8, identifiers and case folding.

#include <cstddef>
#include <string>
#include <string_view>

namespace kandrel::regex {

inline constexpr char32_t kMaxCodePoint = 0x10FFFF;
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One code point read from UTF-8. An ill-formed sequence reads as U+FFFD of length 1 with
// `valid` false, so a scan always moves forward.
struct Decoded {
    char32_t code_point = 0;
    std::size_t length = 0;
    bool valid = false;
};

// Reads the code point that starts at byte `pos` (pos < text.size()).
Decoded decode_utf8(std::string_view text, std::size_t pos);
// Byte offset of the code point that ends at `pos` (pos > 0).
std::size_t previous_code_point_start(std::string_view text, std::size_t pos);
void append_utf8(std::string& out, char32_t code_point);

// ECMAScript IdentifierStart / IdentifierPart code points (ID_Start plus "$" and "_";
// ID_Continue plus "$", U+200C and U+200D).
bool is_identifier_start(char32_t code_point);
bool is_identifier_part(char32_t code_point);

// Unicode simple case folding (the Canonicalize step of a "u" or "v" RegExp with "i").
char32_t simple_fold(char32_t code_point);

}  // namespace kandrel::regex
