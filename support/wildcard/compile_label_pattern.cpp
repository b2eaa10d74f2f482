/*
 * Compiles a label wildcard into tokens. The text is first decoded into characters, then scanned
 * left to right: '?' matches one character, '*' a sequence, "**" a whole recursive component,
 * "[...]" a set, and anything else itself. Malformed star runs and unclosed sets return fixed
 * error strings. Once scanning is done, has_wildcards records whether any token is not a literal.
 */
#include <cstddef>
#include <vector>

#include "support/wildcard/label_char.hpp"
#include "support/wildcard/label_pattern.hpp"

namespace kandrel::wildcard {
namespace {

using detail::is_separator;

// Appends one character per decoded sequence, advancing by each sequence's length.
std::vector<char32_t> decode_all(std::string_view text) {
    std::vector<char32_t> chars;
    chars.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto decoded = detail::decode_char(text, at);
        chars.push_back(decoded.value);
        at += decoded.length;
    }
    return chars;
}

std::vector<CharSpecifier> parse_set_body(const std::vector<char32_t>& chars, std::size_t begin,
                                          std::size_t end) {
    std::vector<CharSpecifier> specifiers;
    // Three characters with '-' in the middle make a range; anything else is a single member. For
    // "a-c-", the members are the range a..c and then '-'. A trailing "a-" gives two single
    // members.
    for (std::size_t i = begin; i < end;) {
        if (i + 2 < end && chars[i + 1] == U'-') {
            specifiers.emplace_back(CharRange{chars[i], chars[i + 2]});
            i += 3;
        } else {
            specifiers.emplace_back(SingleChar{chars[i]});
            ++i;
        }
    }
    return specifiers;
}

}  // namespace

std::expected<LabelPattern, std::string> compile_label_pattern(std::string_view text) {
    const std::vector<char32_t> chars = decode_all(text);
    const std::size_t n = chars.size();
    LabelPattern pattern;
    pattern.source = std::string(text);

    for (std::size_t i = 0; i < n;) {
        const char32_t c = chars[i];
        if (c == U'?') {
            pattern.tokens.emplace_back(AnyChar{});
            ++i;
        } else if (c == U'*') {
            // Counts the consecutive stars; three or more are rejected.
            std::size_t run = 1;
            while (i + run < n && chars[i + run] == U'*') {
                ++run;
            }
            if (run > 2) {
                return std::unexpected(std::string(kTooManyStarsError));
            }
            if (run == 1) {
                pattern.tokens.emplace_back(AnySequence{});
                ++i;
                continue;
            }
            const std::size_t after = i + 2;
            const bool starts_component = i == 0 || is_separator(chars[i - 1]);
            const bool ends_component = after == n || is_separator(chars[after]);
            if (!starts_component || !ends_component) {
                return std::unexpected(std::string(kRecursiveComponentError));
            }
            const bool takes_separator = after < n;
            pattern.tokens.emplace_back(AnyRecursiveSequence{takes_separator});
            pattern.has_recursive_wildcard = true;
            i = takes_separator ? after + 1 : after;
        } else if (c == U'[') {
            std::size_t body = i + 1;
            // A leading '!' negates the set and is not itself a member.
            const bool negated = body < n && chars[body] == U'!';
            if (negated) {
                ++body;
            }
            // The body's first character is a member even when it is "]".
            std::size_t close = body + 1;
            while (close < n && chars[close] != U']') {
                ++close;
            }
            // This also catches "[" at the end of the text, where close starts past n. For "[]a]",
            // close stops at 3, giving the members ']' and 'a'.
            if (close >= n) {
                return std::unexpected(std::string(kUnclosedSetError));
            }
            auto specifiers = parse_set_body(chars, body, close);
            if (negated) {
                pattern.tokens.emplace_back(AnyExcept{std::move(specifiers)});
            } else {
                pattern.tokens.emplace_back(AnyWithin{std::move(specifiers)});
            }
            i = close + 1;
        } else {
            pattern.tokens.emplace_back(LiteralChar{c});
            ++i;
        }
    }

    // A pattern made only of literals keeps has_wildcards false.
    for (const auto& token : pattern.tokens) {
        if (!std::holds_alternative<LiteralChar>(token)) {
            pattern.has_wildcards = true;
            break;
        }
    }
    return pattern;
}

}  // namespace kandrel::wildcard
