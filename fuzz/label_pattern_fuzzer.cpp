// Window and web view label patterns: the first line is the pattern, the rest the label.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.hpp"
#include "support/wildcard/label_pattern.hpp"

namespace {

// Labels compare as the patterns do: "/" and the backslash are the same separator.
bool same_label(std::string_view a, std::string_view b) {
    const auto unify = [](char c) { return c == '\\' ? '/' : c; };
    return std::ranges::equal(a, b, {}, unify, unify);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kandrel;
    std::string_view text = fuzz::as_text(data, size);
    const std::string_view source = fuzz::take_line(text);
    const auto pattern = wildcard::compile_label_pattern(source);
    if (!pattern) {
        fuzz::require(!pattern.error().empty());
        return 0;
    }
    (void)wildcard::label_matches(*pattern, text);
    // A pattern without wildcards is the one label it spells, either separator standing for both.
    if (!pattern->has_wildcards) {
        fuzz::require(wildcard::label_matches(*pattern, pattern->source));
        fuzz::require(wildcard::label_matches(*pattern, text) == same_label(text, pattern->source));
    }
    return 0;
}
