/*
 * Tests the label wildcard compiler and matcher. Table tests check the tokens and flags that
 * compile_label_pattern produces, its exact error texts, and the results of label_matches for
 * literals, "?" and "*", bracket sets, recursive "**" and invalid UTF-8. Further tests require
 * long labels and many wildcards to finish, and compare label_matches with a plain recursive
 * matcher, reference_match, on random short patterns and labels. Across the tables, '/' and '\\'
 * stand for each other as separators and matching is case-sensitive.
 */
#include "support/wildcard/label_pattern.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kandrel::wildcard {
namespace {

LabelPattern compiled(std::string_view text) {
    auto pattern = compile_label_pattern(text);
    EXPECT_TRUE(pattern.has_value()) << "pattern " << text << ": " << pattern.error();
    // On a compile failure the EXPECT has recorded it, and an empty LabelPattern lets the test
    // continue.
    return pattern.value_or(LabelPattern{});
}

// --- compiling -------------------------------------------------------------------------------

struct TokenCase {
    std::string_view pattern;
    std::vector<PatternToken> tokens;
    bool has_wildcards;
    bool has_recursive;
};

class CompileTokens : public testing::TestWithParam<TokenCase> {};

TEST_P(CompileTokens, GivesTokensAndFlags) {
    const TokenCase& c = GetParam();
    const LabelPattern pattern = compiled(c.pattern);
    EXPECT_EQ(pattern.source, c.pattern);
    EXPECT_EQ(pattern.tokens, c.tokens);
    EXPECT_EQ(pattern.has_wildcards, c.has_wildcards);
    EXPECT_EQ(pattern.has_recursive_wildcard, c.has_recursive);
}

using L = LiteralChar;
using S = SingleChar;
using R = CharRange;

INSTANTIATE_TEST_SUITE_P(
    Table, CompileTokens,
    testing::Values(
        TokenCase{"", {}, false, false},
        TokenCase{"main", {L{'m'}, L{'a'}, L{'i'}, L{'n'}}, false, false},
        TokenCase{"a]b", {L{'a'}, L{']'}, L{'b'}}, false, false},
        TokenCase{"?*", {AnyChar{}, AnySequence{}}, true, false},
        TokenCase{"**", {AnyRecursiveSequence{false}}, true, true},
        TokenCase{"**/x", {AnyRecursiveSequence{true}, L{'x'}}, true, true},
        TokenCase{"a\\**", {L{'a'}, L{'\\'}, AnyRecursiveSequence{false}}, true, true},
        TokenCase{"**/**", {AnyRecursiveSequence{true}, AnyRecursiveSequence{false}}, true, true},
        TokenCase{"[a-c!x]", {AnyWithin{{R{'a', 'c'}, S{'!'}, S{'x'}}}}, true, false},
        TokenCase{"[!]a]", {AnyExcept{{S{']'}, S{'a'}}}}, true, false},
        TokenCase{"[]]", {AnyWithin{{S{']'}}}}, true, false},
        TokenCase{"[-a-]", {AnyWithin{{S{'-'}, S{'a'}, S{'-'}}}}, true, false},
        TokenCase{"[*?[]", {AnyWithin{{S{'*'}, S{'?'}, S{'['}}}}, true, false},
        TokenCase{"\xC3\xA9?", {L{U'\u00E9'}, AnyChar{}}, true, false},
        TokenCase{"\xFF"
                  "a",
                  {L{kRawByteBase + 0xFF}, L{'a'}},
                  false,
                  false}));

struct ErrorCase {
    std::string_view pattern;
    std::string_view error;
};

class CompileErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(CompileErrors, RefusesWithItsText) {
    const auto pattern = compile_label_pattern(GetParam().pattern);
    ASSERT_FALSE(pattern.has_value());
    EXPECT_EQ(pattern.error(), GetParam().error);
}

// "[]" and "[!]" are unclosed because the first ']' is a member. Three or more stars are refused.
// "**" must make up a whole path component, and a set containing '/' does not count as a separator
// before it.
INSTANTIATE_TEST_SUITE_P(
    Table, CompileErrors,
    testing::Values(ErrorCase{"[", kUnclosedSetError}, ErrorCase{"[a", kUnclosedSetError},
                    ErrorCase{"[!", kUnclosedSetError}, ErrorCase{"[]", kUnclosedSetError},
                    ErrorCase{"[!]", kUnclosedSetError}, ErrorCase{"main[a-z", kUnclosedSetError},
                    ErrorCase{"***", kTooManyStarsError}, ErrorCase{"a/****", kTooManyStarsError},
                    ErrorCase{"a**", kRecursiveComponentError},
                    ErrorCase{"**a", kRecursiveComponentError},
                    ErrorCase{"a/**b", kRecursiveComponentError},
                    ErrorCase{"[/]**", kRecursiveComponentError},
                    ErrorCase{"?**/", kRecursiveComponentError}));

// The error texts are fixed strings, and callers may compare them exactly.
TEST(CompileErrors, TextsAreExact) {
    EXPECT_EQ(kUnclosedSetError, "invalid range pattern");
    EXPECT_EQ(kTooManyStarsError, "wildcards are either regular `*` or recursive `**`");
    EXPECT_EQ(kRecursiveComponentError, "recursive wildcards must form a single path component");
}

// --- matching --------------------------------------------------------------------------------

struct MatchCase {
    std::string_view pattern;
    std::string_view label;
    bool matches;
};

// Lets gtest print each parameter as pattern and label in failure output.
void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << '"' << c.pattern << "\" vs \"" << c.label << '"';
}

class Matching : public testing::TestWithParam<MatchCase> {};

TEST_P(Matching, WholeLabelAgainstWholePattern) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(label_matches(compiled(c.pattern), c.label), c.matches);
}

// The string_view length keeps the embedded NUL, so "a\0b" is three characters, not the
// one-character "a".
INSTANTIATE_TEST_SUITE_P(
    Literal, Matching,
    testing::Values(MatchCase{"main", "main", true}, MatchCase{"main", "Main", false},
                    MatchCase{"main", "MAIN", false}, MatchCase{"main", "mai", false},
                    MatchCase{"main", "mainx", false}, MatchCase{"main", "", false},
                    MatchCase{"", "", true}, MatchCase{"", "a", false},
                    MatchCase{"a/b", "a\\b", true}, MatchCase{"a\\b", "a/b", true},
                    MatchCase{"a/b", "a|b", false},
                    MatchCase{std::string_view("a\0b", 3), std::string_view("a\0b", 3), true},
                    MatchCase{std::string_view("a\0b", 3), "a", false}));

INSTANTIATE_TEST_SUITE_P(
    Wildcards, Matching,
    testing::Values(MatchCase{"*", "", true}, MatchCase{"*", "main", true},
                    MatchCase{"*", "a/b\\c", true}, MatchCase{"?", "", false},
                    MatchCase{"?", "a", true}, MatchCase{"?", "/", true},
                    MatchCase{"?", "ab", false}, MatchCase{"?", "\xC3\xA9", true},
                    MatchCase{"??", "\xC3\xA9", false}, MatchCase{"m*n", "mn", true},
                    MatchCase{"m*n", "main", true}, MatchCase{"m*n", "mains", false},
                    MatchCase{"*in", "main", true}, MatchCase{"ma*", "main", true},
                    MatchCase{"*a*i*", "main", true}, MatchCase{"*i*a*", "main", false},
                    MatchCase{"a*b*c", "aXbYbZc", true}, MatchCase{"a*b*c", "aXbYbZ", false},
                    MatchCase{"*/x", "a/b/x", true}, MatchCase{"win?ow-*", "window-2", true}));

// A reversed range such as "[c-a]" matches nothing. "[/]" matches a backslash, and a negated set
// still needs one character, so "[!a]" rejects "".
INSTANTIATE_TEST_SUITE_P(
    Sets, Matching,
    testing::Values(
        MatchCase{"[abc]", "b", true}, MatchCase{"[abc]", "d", false},
        MatchCase{"[abc]", "", false}, MatchCase{"[abc]", "ab", false},
        MatchCase{"[a-c]", "c", true}, MatchCase{"[a-c]", "C", false},
        MatchCase{"[c-a]", "b", false}, MatchCase{"[!a-c]", "d", true},
        MatchCase{"[!a-c]", "b", false}, MatchCase{"[!a]", "", false}, MatchCase{"[]]", "]", true},
        MatchCase{"[!]]", "]", false}, MatchCase{"[!]]", "x", true}, MatchCase{"[-]", "-", true},
        MatchCase{"[a-]", "-", true}, MatchCase{"[/]", "\\", true}, MatchCase{"[!/]", "\\", false},
        MatchCase{"[*]", "*", true}, MatchCase{"[*]", "a", false},
        MatchCase{"[\xC3\xA0-\xC3\xBF]", "\xC3\xA9", true},
        MatchCase{"[\xC3\xA0-\xC3\xBF]", "e", false}, MatchCase{"main-[0-9]", "main-7", true},
        MatchCase{"main-[0-9]", "main-", false}));

INSTANTIATE_TEST_SUITE_P(
    Recursive, Matching,
    testing::Values(MatchCase{"**", "", true}, MatchCase{"**", "a/b/c", true},
                    MatchCase{"**/main", "main", true}, MatchCase{"**/main", "a/main", true},
                    MatchCase{"**/main", "a\\b/main", true}, MatchCase{"**/main", "amain", false},
                    MatchCase{"**/main", "a/xmain", false}, MatchCase{"**/main", "/main", true},
                    MatchCase{"a/**", "a/", true}, MatchCase{"a/**", "a/b/c", true},
                    MatchCase{"a/**", "a", false}, MatchCase{"a/**", "ab/c", false},
                    MatchCase{"a/**/b", "a/b", true}, MatchCase{"a/**/b", "a/x/y/b", true},
                    MatchCase{"a/**/b", "a/xb", false}, MatchCase{"a/**/", "a/", true},
                    MatchCase{"a/**/", "a/x/", true}, MatchCase{"a/**/", "a/x", false},
                    MatchCase{"**/*.x", "d/f.x", true}, MatchCase{"**/*.x", "f.x", true},
                    MatchCase{"**/**/b", "b", true}, MatchCase{"*/**/b", "a/b", true},
                    MatchCase{"*/**/b", "/b", true}, MatchCase{"*/**/b", "b", false}));

// Bytes that start no UTF-8 sequence are characters of their own: they neither crash nor merge.
INSTANTIATE_TEST_SUITE_P(
    InvalidUtf8, Matching,
    testing::Values(MatchCase{"\xFF", "\xFF", true}, MatchCase{"?", "\xFF", true},
                    MatchCase{"??", "\xC3", false}, MatchCase{"?", "\xC3", true},
                    MatchCase{"??", "\xC0\xAF", true},  // overlong "/" is two bytes
                    MatchCase{"/", "\xC0\xAF", false},
                    MatchCase{"?", "\xED\xA0\x80", false},  // a surrogate is not one char
                    MatchCase{"???", "\xED\xA0\x80", true}, MatchCase{"*\xFF", "ab\xFF", true},
                    MatchCase{"[!a]", "\xFE", true}, MatchCase{"\xE2\x82", "\xE2\x82", true},
                    MatchCase{"\xE2\x82?", "\xE2\x82\xAC", false},  // no half of a character
                    MatchCase{"?", "\xF4\x90\x80\x80", false}));    // above U+10FFFF

TEST(Matching, LongLabelsAndManyWildcardsFinish) {
    const std::string many_a(50000, 'a');
    // Ten stars over 50000 'a's: a backtracking search that tries every split would take very
    // long, and these calls must return.
    EXPECT_FALSE(label_matches(compiled("*a*a*a*a*a*a*a*a*a*b"), many_a));
    EXPECT_TRUE(label_matches(compiled("*a*a*a*a*a*a*a*a*a*a"), many_a));
    EXPECT_FALSE(label_matches(compiled("**/**/**/**/**/x"), std::string(20000, '/') + "y"));

    std::string stars;
    for (int i = 0; i < 2000; ++i) {
        stars += "*?";
    }
    // 2000 "*?" pairs need at least 2000 characters, so 3000 'x's match and 1999 do not.
    EXPECT_TRUE(label_matches(compiled(stars), std::string(3000, 'x')));
    EXPECT_FALSE(label_matches(compiled(stars), std::string(1999, 'x')));
}

// --- against a plain recursive reading of the tokens -------------------------------------------

bool is_sep(char c) {
    return c == '/' || c == '\\';
}

// A reference check of a single-character token against one ASCII byte. Literals and single set
// members treat '/' and '\\' as equal, while ranges compare raw values.
bool accepts_ascii(const PatternToken& token, char c) {
    const auto in = [&](const std::vector<CharSpecifier>& specs) {
        for (const auto& spec : specs) {
            if (const auto* s = std::get_if<SingleChar>(&spec)) {
                if (s->ch == static_cast<char32_t>(c) ||
                    (is_sep(c) && (s->ch == U'/' || s->ch == U'\\'))) {
                    return true;
                }
            } else if (const auto& r = std::get<CharRange>(spec);
                       r.first <= static_cast<char32_t>(c) && static_cast<char32_t>(c) <= r.last) {
                return true;
            }
        }
        return false;
    };
    if (const auto* l = std::get_if<LiteralChar>(&token)) {
        return l->ch == static_cast<char32_t>(c) ||
               (is_sep(c) && (l->ch == U'/' || l->ch == U'\\'));
    }
    if (std::holds_alternative<AnyChar>(token)) {
        return true;
    }
    if (const auto* w = std::get_if<AnyWithin>(&token)) {
        return in(w->specifiers);
    }
    // AnySequence and AnyRecursiveSequence are handled in reference_match before this is called,
    // so the only kind left here is AnyExcept.
    return !in(std::get<AnyExcept>(token).specifiers);
}

// Tries every split by plain recursion, which is exponential but fine for the short random inputs.
bool reference_match(const std::vector<PatternToken>& tokens, std::size_t i,
                     const std::string& label, std::size_t j) {
    if (i == tokens.size()) {
        return j == label.size();
    }
    const PatternToken& token = tokens[i];
    if (std::holds_alternative<AnySequence>(token)) {
        for (std::size_t k = j; k <= label.size(); ++k) {
            if (reference_match(tokens, i + 1, label, k)) {
                return true;
            }
        }
        return false;
    }
    if (const auto* r = std::get_if<AnyRecursiveSequence>(&token)) {
        if (!r->takes_separator) {
            // Returns true without looking at the rest, so this token matches all remaining text.
            return true;
        }
        for (std::size_t k = j; k <= label.size(); ++k) {
            if ((k == j || is_sep(label[k - 1])) && reference_match(tokens, i + 1, label, k)) {
                return true;
            }
        }
        return false;
    }
    return j < label.size() && accepts_ascii(token, label[j]) &&
           reference_match(tokens, i + 1, label, j + 1);
}

TEST(Matching, AgreesWithExhaustiveSearchOnRandomInputs) {
    // A fixed seed keeps every run on the same patterns and labels.
    std::mt19937 random(20240531U);
    // The pieces and label characters are ASCII, so accepts_ascii suffices for the reference.
    const std::vector<std::string_view> pieces{"a", "b", "/", "\\", "?", "*", "[ab]", "[!a]", "**"};
    const std::string_view label_chars = "ab/\\";
    int compiled_count = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        const auto length = std::uniform_int_distribution<std::size_t>(0, 7)(random);
        for (std::size_t k = 0; k < length; ++k) {
            text +=
                pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        }
        const auto pattern = compile_label_pattern(text);
        // Random text often does not compile (for example "***" or "a**"); such rounds are
        // skipped.
        if (!pattern) {
            continue;
        }
        ++compiled_count;
        for (int l = 0; l < 8; ++l) {
            std::string label;
            const auto label_length = std::uniform_int_distribution<std::size_t>(0, 8)(random);
            for (std::size_t k = 0; k < label_length; ++k) {
                label += label_chars[std::uniform_int_distribution<std::size_t>(0, 3)(random)];
            }
            ASSERT_EQ(label_matches(*pattern, label), reference_match(pattern->tokens, 0, label, 0))
                << "pattern \"" << text << "\" label \"" << label << '"';
        }
    }
    // More than 1000 of the 4000 rounds must compile, so skipping cannot leave the comparison
    // nearly empty.
    EXPECT_GT(compiled_count, 1000);
}

}  // namespace
}  // namespace kandrel::wildcard
