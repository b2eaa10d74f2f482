#pragma once
// Reading a fuzzer's bytes as text and splitting it into the fields a target needs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace kandrel::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) noexcept {
    return {reinterpret_cast<const char*>(data), size};
}

// Takes the text up to the first line break (or all of it) off the front of `text`.
inline std::string_view take_line(std::string_view& text) noexcept {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

// A broken promise of the code under test: libFuzzer reports the abort with its input.
inline void require(bool holds) noexcept {
    if (!holds) {
        std::abort();
    }
}

}  // namespace kandrel::fuzz
