#include <cstddef>
#include <span>

#include "support/wildcard/label_char.hpp"
#include "support/wildcard/label_pattern.hpp"

namespace kandrel::wildcard {
namespace {

using detail::chars_equal;
using detail::decode_char;

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool in_set(const std::vector<CharSpecifier>& specifiers, char32_t c) noexcept {
    for (const auto& spec : specifiers) {
        if (const auto* single = std::get_if<SingleChar>(&spec)) {
            if (chars_equal(single->ch, c)) {
                return true;
            }
        } else {
            const auto& range = std::get<CharRange>(spec);
            if (range.first <= c && c <= range.last) {
                return true;
            }
        }
    }
    return false;
}

// Whether a one-character token accepts c.
bool accepts(const PatternToken& token, char32_t c) noexcept {
    if (const auto* literal = std::get_if<LiteralChar>(&token)) {
        return chars_equal(literal->ch, c);
    }
    if (std::holds_alternative<AnyChar>(token)) {
        return true;
    }
    if (const auto* within = std::get_if<AnyWithin>(&token)) {
        return in_set(within->specifiers, c);
    }
    if (const auto* except = std::get_if<AnyExcept>(&token)) {
        return !in_set(except->specifiers, c);
    }
    return false;
}

// Plain comparison with the two separators equal.
bool equals_literally(std::string_view pattern, std::string_view label) noexcept {
    if (pattern.size() != label.size()) {
        return false;
    }
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char a = pattern[i];
        const char b = label[i];
        if (a != b && !(detail::is_separator(static_cast<unsigned char>(a)) &&
                        detail::is_separator(static_cast<unsigned char>(b)))) {
            return false;
        }
    }
    return true;
}

// Greedy matching that, on a mismatch, widens only the most recent wildcard: "*" by one more
// character, "**" + separator to the end of the next component. Earlier wildcards never need
// widening again, because any later placement of the text between them can be absorbed by the
// most recent one ("**" always starts at the start of the label or right after a separator, so
// growing it leftwards keeps it a run of whole components). Each widening moves forwards, so
// the work is bounded by tokens x label bytes.
bool match_tokens(std::span<const PatternToken> tokens, std::string_view label) noexcept {
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star_p = kNone;  // token after the most recent wildcard
    std::size_t star_end = 0;    // where that wildcard's match currently ends
    bool star_recursive = false;
    while (true) {
        if (p < tokens.size()) {
            const PatternToken& token = tokens[p];
            if (std::holds_alternative<AnySequence>(token)) {
                star_p = ++p;
                star_end = t;
                star_recursive = false;
                continue;
            }
            if (const auto* recursive = std::get_if<AnyRecursiveSequence>(&token)) {
                if (!recursive->takes_separator) {
                    return true;  // "**" at the end takes the rest
                }
                star_p = ++p;
                star_end = t;
                star_recursive = true;
                continue;
            }
            if (t < label.size()) {
                const auto decoded = decode_char(label, t);
                if (accepts(token, decoded.value)) {
                    ++p;
                    t += decoded.length;
                    continue;
                }
            }
        } else if (t == label.size()) {
            return true;
        }
        if (star_p == kNone) {
            return false;
        }
        if (star_recursive) {
            const std::size_t separator = label.find_first_of("/\\", star_end);
            if (separator == std::string_view::npos) {
                return false;
            }
            star_end = separator + 1;
        } else {
            if (star_end == label.size()) {
                return false;
            }
            star_end += decode_char(label, star_end).length;
        }
        p = star_p;
        t = star_end;
    }
}

}  // namespace

bool label_matches(const LabelPattern& pattern, std::string_view label) noexcept {
    if (!pattern.has_wildcards) {
        return equals_literally(pattern.source, label);
    }
    return match_tokens(pattern.tokens, label);
}

}  // namespace kandrel::wildcard
