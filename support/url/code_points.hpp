// Code point classes of the URL Standard, on bytes of UTF-8 text: every non-ASCII code point
// falls outside the ASCII classes, so testing a single byte is exact. Private to the library.
#pragma once

#include <string_view>

namespace kandrel::url::detail {

constexpr bool is_ascii_digit(int c) {
    return c >= '0' && c <= '9';
}
constexpr bool is_ascii_alpha(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool is_ascii_alphanumeric(int c) {
    return is_ascii_digit(c) || is_ascii_alpha(c);
}
constexpr bool is_ascii_hex_digit(int c) {
    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr int hex_value(int c) {
    return is_ascii_digit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10;
}
constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr bool is_c0_control_or_space(int c) {
    return c >= 0 && c <= 0x20;
}
constexpr bool is_ascii_tab_or_newline(int c) {
    return c == '\t' || c == '\n' || c == '\r';
}

constexpr bool is_forbidden_host_code_point(char32_t c) {
    switch (c) {
        case 0x00:
        case '\t':
        case '\n':
        case '\r':
        case ' ':
        case '#':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '@':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '|':
            return true;
        default:
            return false;
    }
}

constexpr bool is_forbidden_domain_code_point(char32_t c) {
    return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// A Windows drive letter: an ASCII alpha followed by ':' or (not normalised) '|'.
constexpr bool is_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
constexpr bool is_normalized_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_ascii_alpha(s[0]) && s[1] == ':';
}
constexpr bool starts_with_windows_drive_letter(std::string_view s) {
    if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) {
        return false;
    }
    if (s.size() == 2) {
        return true;
    }
    const char third = s[2];
    return third == '/' || third == '\\' || third == '?' || third == '#';
}

std::string to_ascii_lower(std::string_view s);

}  // namespace kandrel::url::detail
