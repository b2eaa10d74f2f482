/*
 * Classifies bytes against the URL encode sets and converts text to and from percent-encoding.
 * Each set widens a smaller one, so membership is a chain of checks. Encoding goes one byte at a
 * time through in_encode_set. percent_encode first passes its input through detail::utf8_sanitize.
 */
#include "support/url/percent_encoding.hpp"

#include "support/url/code_points.hpp"
#include "support/url/utf8.hpp"

namespace kandrel::url {
namespace {

// Each set below contains the one above it and adds a few ASCII bytes; every set includes all
// values above 0x7E.
bool in_query_set(char32_t c) {
    return c <= 0x1F || c > 0x7E || c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
}
bool in_path_set(char32_t c) {
    return in_query_set(c) || c == '?' || c == '^' || c == '`' || c == '{' || c == '}';
}
bool in_userinfo_set(char32_t c) {
    return in_path_set(c) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' ||
           (c >= '[' && c <= '^') || c == '|';
}
bool in_component_set(char32_t c) {
    return in_userinfo_set(c) || (c >= '$' && c <= '&') || c == '+' || c == ',';
}

}  // namespace

bool in_encode_set(char32_t c, EncodeSet set) {
    switch (set) {
        case EncodeSet::C0Control:
            return c <= 0x1F || c > 0x7E;
        case EncodeSet::Fragment:
            // The fragment set is not built on the query set: it leaves '#' unencoded and adds
            // '`'.
            return c <= 0x1F || c > 0x7E || c == ' ' || c == '"' || c == '<' || c == '>' ||
                   c == '`';
        case EncodeSet::Query:
            return in_query_set(c);
        case EncodeSet::SpecialQuery:
            return in_query_set(c) || c == '\'';
        case EncodeSet::Path:
            return in_path_set(c);
        case EncodeSet::Userinfo:
            return in_userinfo_set(c);
        case EncodeSet::Component:
            return in_component_set(c);
        case EncodeSet::FormUrlencoded:
            return in_component_set(c) || c == '!' || (c >= '\'' && c <= ')') || c == '~';
    }
    // Reached only for a value outside the enumeration; such a set encodes every byte.
    return true;
}

std::string percent_encode(std::string_view utf8, EncodeSet set) {
    std::string out;
    out.reserve(utf8.size());
    detail::append_percent_encoded(out, detail::utf8_sanitize(utf8), set);
    return out;
}

// Only a '%' followed by two hex digits of either case is decoded, and anything else is copied. So
// "%41%4" gives "A%4" and "%zz" stays as it is.
std::string percent_decode(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '%' && i + 2 < input.size() && detail::is_ascii_hex_digit(input[i + 1]) &&
            detail::is_ascii_hex_digit(input[i + 2])) {
            out.push_back(static_cast<char>(detail::hex_value(input[i + 1]) * 16 +
                                            detail::hex_value(input[i + 2])));
            i += 2;
        } else {
            out.push_back(input[i]);
        }
    }
    return out;
}

namespace detail {

void append_percent_encoded(std::string& out, char byte, EncodeSet set) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto b = static_cast<unsigned char>(byte);
    // The byte is checked as its unsigned value, so each byte of a multibyte UTF-8 sequence is
    // above 0x7E and encoded in every set.
    if (!in_encode_set(b, set)) {
        out.push_back(byte);
        return;
    }
    out.push_back('%');
    // Uppercase hex of the high and low nibbles: 0xE9 becomes "%E9".
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0xF]);
}

void append_percent_encoded(std::string& out, std::string_view utf8, EncodeSet set) {
    for (const char byte : utf8) {
        append_percent_encoded(out, byte, set);
    }
}

}  // namespace detail
}  // namespace kandrel::url
