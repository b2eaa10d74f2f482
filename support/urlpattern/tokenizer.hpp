#pragma once

// The pattern-string tokenizer of the URL Pattern standard. Indices count code points.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "support/urlpattern/pattern_error.hpp"

namespace kandrel::urlpattern {

enum class TokenType {
    Open,           // {
    Close,          // }
    Regexp,         // (...) : value is the text between the parentheses
    Name,           // :name : value is the name
    Char,           //
    EscapedChar,    // \c : value is c
    OtherModifier,  // ? or +
    Asterisk,       // *
    End,
    InvalidChar,  // only with the lenient policy
};

enum class TokenizePolicy { Strict, Lenient };

struct Token {
    TokenType type = TokenType::InvalidChar;
    std::size_t index = 0;  // code point index of the token's first code point
    std::string value;      // UTF-8
};

std::expected<std::vector<Token>, PatternError> tokenize(std::u32string_view input,
                                                         TokenizePolicy policy);

// UTF-8 to code points (ill-formed bytes read as U+FFFD) and back.
std::u32string to_code_points(std::string_view utf8);
std::string to_utf8(std::u32string_view code_points);

}  // namespace kandrel::urlpattern
