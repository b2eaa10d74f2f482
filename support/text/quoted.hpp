#pragma once
// A text in double quotes, with escapes: as a debug print shows it, or as a JSON string literal.

#include <string>
#include <string_view>

namespace kandrel::text {

// Both forms write the quotation mark, the backslash, line feed, carriage return and tab as
// \" \\ \n \r \t.
enum class QuoteStyle : unsigned char {
    // NUL as \0, every other control character and DEL as \u{1b} (lower-case hex digits without
    // leading zeros); every other byte as it is.
    debug,
    // Backspace and form feed as \b \f, every other control character as \u001b (lower-case hex
    // digits); DEL and well-formed UTF-8 as they are; each maximal ill-formed subpart of UTF-8
    // as U+FFFD, so that the literal is always valid JSON.
    json,
};

void append_quoted(std::string& out, std::string_view text, QuoteStyle style = QuoteStyle::debug);

[[nodiscard]] std::string quote(std::string_view text, QuoteStyle style = QuoteStyle::debug);

}  // namespace kandrel::text
