#pragma once
// ASCII case folding, for names that the protocols compare without regard to ASCII case (header
// names, media types): other bytes, UTF-8 ones included, stay as they are.

#include <string>
#include <string_view>

namespace kandrel::text {

[[nodiscard]] constexpr char ascii_lower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

[[nodiscard]] inline std::string ascii_lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = ascii_lower(c);
    }
    return out;
}

}  // namespace kandrel::text
