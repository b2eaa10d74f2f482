#pragma once
// Unix shell-wildcard patterns for window and web view labels.
//
// Syntax, compiled once by compile_label_pattern:
//   c        any other character: exactly that character, case-sensitive; "/" and "\" are both
//            path separators and match each other
//   ?        any one character (a separator too)
//   *        any run of characters, including none and including separators
//   **       any run of whole path components; only allowed as a component of its own: at the
//            start or right after a separator, and right before a separator or the end.
//            "**" followed by a separator (that separator belongs to the wildcard) matches zero or
//            more components, each with the separator after it: "**/main" matches "main",
//            "a/main" and "a/b/main", not "amain". "**" at the end matches the whole rest of the
//            label, empty or not: "a/**" matches "a/", "a/b" and "a/b/c", not "a".
//   [...]    one character of the set; "x-y" is the inclusive range from x to y (a range whose
//            first character is above its last holds nothing); the first character after "[" or
//            "[!" is a member even when it is "]", and "-" first or last is a member
//   [!...]   one character outside the set
// Inside a set a single character compares like a literal (separators match each other); a range
// compares code points. Three or more "*" in a row are refused.
//
// Characters are the code points of the UTF-8 text. A byte that starts no valid UTF-8 sequence
// counts as one character of its own that equals only that same byte, so any byte string is a
// valid label or pattern text.
//
// Matching takes the whole label against the whole pattern, in time bounded by
// (pattern length x label length) and constant memory; a pattern without wildcards is a plain
// comparison.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kandrel::wildcard {

// Character value given to a byte that starts no valid UTF-8 sequence: kRawByteBase + the byte,
// above every code point.
inline constexpr char32_t kRawByteBase = 0x110000;

struct LiteralChar {
    char32_t ch;
    bool operator==(const LiteralChar&) const = default;
};
struct AnyChar {
    bool operator==(const AnyChar&) const = default;
};
struct AnySequence {
    bool operator==(const AnySequence&) const = default;
};
struct AnyRecursiveSequence {
    // True when the separator after "**" is part of the wildcard (components with their
    // separators); false for "**" at the end of the pattern (the rest of the label).
    bool takes_separator;
    bool operator==(const AnyRecursiveSequence&) const = default;
};

struct SingleChar {
    char32_t ch;
    bool operator==(const SingleChar&) const = default;
};
struct CharRange {
    char32_t first;
    char32_t last;
    bool operator==(const CharRange&) const = default;
};
using CharSpecifier = std::variant<SingleChar, CharRange>;

struct AnyWithin {
    std::vector<CharSpecifier> specifiers;
    bool operator==(const AnyWithin&) const = default;
};
struct AnyExcept {
    std::vector<CharSpecifier> specifiers;
    bool operator==(const AnyExcept&) const = default;
};

using PatternToken =
    std::variant<LiteralChar, AnyChar, AnySequence, AnyRecursiveSequence, AnyWithin, AnyExcept>;

struct LabelPattern {
    std::string source;
    std::vector<PatternToken> tokens;  // in pattern order
    // The flags describe the tokens and never change what a compiled pattern matches. Without
    // wildcards the tokens spell `source`, so label_matches compares `source` directly; build
    // patterns with compile_label_pattern, which keeps the fields consistent.
    bool has_recursive_wildcard = false;
    bool has_wildcards = false;  // any token other than a literal
};

// Error texts of compile_label_pattern.
inline constexpr std::string_view kUnclosedSetError = "invalid range pattern";
inline constexpr std::string_view kTooManyStarsError =
    "wildcards are either regular `*` or recursive `**`";
inline constexpr std::string_view kRecursiveComponentError =
    "recursive wildcards must form a single path component";

// Compiles a pattern text; the error is one of the three texts above ("[" without its "]",
// three or more "*" in a row, "**" next to a character other than a separator).
std::expected<LabelPattern, std::string> compile_label_pattern(std::string_view text);

// True when the whole label matches the whole pattern.
bool label_matches(const LabelPattern& pattern, std::string_view label) noexcept;

}  // namespace kandrel::wildcard
