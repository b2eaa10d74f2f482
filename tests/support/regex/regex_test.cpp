/*
 * Checks the Regex engine against ECMAScript matching semantics. compile takes a pattern and Flags
 * and returns a Regex or an error with a kind. exec gives the byte spans of the leftmost match and
 * its groups, and test only reports whether a match exists. The tables cover quantifiers,
 * captures, classes, code points, case folding and class set operations, then the error kinds and
 * the limits on nesting, group count and pattern length. The last tests cover linear time on
 * inputs that make backtracking slow, and ill-formed UTF-8 input.
 */
#include "support/regex/regex.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kandrel::regex {
namespace {

using Groups = std::vector<std::optional<std::string>>;

// The groups of a match as texts, or nothing when there is no match.
std::optional<Groups> groups_of(const Regex& re, std::string_view input) {
    // Group 0 is the whole match. Each span is a pair of byte offsets, turned into a substring of
    // the input, and a group that took no part stays nullopt.
    auto m = re.exec(input);
    if (!m) {
        return std::nullopt;
    }
    Groups out;
    for (const auto& g : m->groups) {
        if (g) {
            out.push_back(std::string(input.substr(g->begin, g->end - g->begin)));
        } else {
            out.push_back(std::nullopt);
        }
    }
    return out;
}

struct Case {
    const char* pattern;
    Flags flags;
    const char* input;
    std::optional<Groups> expected;
};

// The cases show that the first Flags member turns on case folding and the second the class syntax
// with nested classes, -- and &&; kU leaves both off.
constexpr Flags kU{};
constexpr Flags kV{false, true};
constexpr Flags kUI{true, false};
constexpr Flags kVI{true, true};

TEST(RegexSemantics, MatchesLikeEcmaScript) {
    const std::vector<Case> cases = {
        // Leftmost match, first alternative first.
        {"a|ab", kU, "xab", Groups{"a"}},
        {"^(a|ab)(c|bcd)(d*)$", kU, "abcd", Groups{"abcd", "a", "bcd", ""}},
        // Greedy and lazy quantifiers.
        {"^(a*)(a*)$", kU, "aaa", Groups{"aaa", "aaa", ""}},
        {"^(a*?)(a*)$", kU, "aaa", Groups{"aaa", "", "aaa"}},
        {"(a+?)", kU, "aaa", Groups{"a", "a"}},
        {"a{2,3}", kU, "aaaa", Groups{"aaa"}},
        {"a{2,3}?", kU, "aaaa", Groups{"aa"}},
        {"^a{2}$", kU, "aaa", std::nullopt},
        {"^a{2,}$", kU, "aaaaa", Groups{"aaaaa"}},
        // Captures are reset on every iteration; an empty iteration ends a loop.
        {"^(?:(a)|b)+$", kU, "ab", Groups{"ab", std::nullopt}},
        {"(z)((a+)?(b+)?(c))*", kU, "zaacbbbcac",
         Groups{"zaacbbbcac", "z", "ac", "a", std::nullopt, "c"}},
        {"(a*)*", kU, "b", Groups{"", std::nullopt}},
        {"(a*)+", kU, "b", Groups{"", ""}},
        {"(?:a|)*b", kU, "aab", Groups{"aab"}},
        // An optional iteration that matches nothing fails, so its captures stay unset.
        {"^(.*)(.*)?$", kU, "foobar", Groups{"foobar", "foobar", std::nullopt}},
        {"^(a?)?$", kU, "", Groups{"", std::nullopt}},
        {"^(a?){1,2}$", kU, "", Groups{"", ""}},
        {"^(?:(a)|b?){0,2}c$", kU, "ac", Groups{"ac", "a"}},
        // Named groups capture like numbered ones.
        {"^(?<year>\\d{4})-(\\d\\d)$", kU, "2024-05", Groups{"2024-05", "2024", "05"}},
        // Classes and class escapes.
        {"[a-c]+", kU, "xxabcd", Groups{"abc"}},
        {"[^a-c]+", kU, "abxyz", Groups{"xyz"}},
        {"[-a]+", kU, "--a-b", Groups{"--a-"}},
        {"\\d+\\s\\w+", kU, "x 12 ab_!", Groups{"12 ab_"}},
        {"[\\d\\-x]+", kU, "a1-x2", Groups{"1-x2"}},
        {"\\D\\S\\W", kU, "a1 b!", Groups{"a1 "}},
        {"^[^\\/]+?$", kV, "a/b", std::nullopt},
        {"^([^\\/]+?)\\/", kV, "ab/c", Groups{"ab/", "ab"}},
        // Code points, not bytes.
        {"^.$", kU, "\xF0\x9F\x98\x80", Groups{"\xF0\x9F\x98\x80"}},
        {"^\\u{1F600}$", kU, "\xF0\x9F\x98\x80", Groups{"\xF0\x9F\x98\x80"}},
        {"^\\uD83D\\uDE00$", kU, "\xF0\x9F\x98\x80", Groups{"\xF0\x9F\x98\x80"}},
        {"^[\\u00e0-\\u00ff]+$", kU, "\xC3\xA9\xC3\xA0", Groups{"\xC3\xA9\xC3\xA0"}},
        // Dot does not match line terminators; anchors and boundaries.
        {"^.$", kU, "\n", std::nullopt},
        {"a$", kU, "ab", std::nullopt},
        {"$", kU, "ab", Groups{""}},  // the search goes on after every thread has died
        {"c|$", kU, "ab", Groups{""}},
        {"\\bfoo\\b", kU, "a foo b", Groups{"foo"}},
        {"\\Bo+", kU, "foo", Groups{"oo"}},
        {"^\\/foo\\.\\*$", kU, "/foo.*", Groups{"/foo.*"}},
        // Ignore case folds by Unicode simple case folding.
        {"^[a-z]+$", kUI, "ABC", Groups{"ABC"}},
        {"^k$", kUI, "\xE2\x84\xAA", Groups{"\xE2\x84\xAA"}},  // KELVIN SIGN
        {"^\\w$", kUI, "\xC5\xBF", Groups{"\xC5\xBF"}},        // LATIN SMALL LETTER LONG S
        {"^[^k]$", kUI, "K", std::nullopt},
        {"^\\u00e9$", kUI, "\xC3\x89", Groups{"\xC3\x89"}},
        {"^abc$", kU, "ABC", std::nullopt},
        // Set operations with "v".
        {"^[[a-z]--a]$", kV, "a", std::nullopt},
        {"^[[a-z]--a]$", kV, "z", Groups{"z"}},
        {"^[\\d&&[0-1]]$", kV, "0", Groups{"0"}},
        {"^[\\d&&[0-1]]$", kV, "3", std::nullopt},
        {"^[[a-z]--[aeiou]--x]+$", kV, "bcd", Groups{"bcd"}},
        {"^[^[a-z]&&[^x]]$", kV, "x", Groups{"x"}},
        {"^[\\w--\\d]+$", kVI, "aB_", Groups{"aB_"}},
        {"^[\\-\\&]+$", kV, "-&", Groups{"-&"}},
    };
    // Every case must compile. exec's groups must equal the expected ones, and test must agree on
    // whether there is a match.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pattern ") + c.pattern + " input " + c.input);
        auto re = Regex::compile(c.pattern, c.flags);
        ASSERT_TRUE(re.has_value()) << re.error().debug();
        EXPECT_EQ(groups_of(*re, c.input), c.expected);
        EXPECT_EQ(re->test(c.input), c.expected.has_value());
    }
}

TEST(RegexSemantics, NulAndControlEscapes) {
    // \cC is control-C (0x03) and \0 is NUL. The input is built with an explicit length of 4 so
    // the trailing NUL is part of it.
    auto re = Regex::compile("^\\x41\\u0042\\cC\\0$");
    ASSERT_TRUE(re.has_value());
    EXPECT_TRUE(re->test(std::string("AB\x03\0", 4)));
}

TEST(RegexSemantics, GroupNamesAndCount) {
    // The (?:c) group is not counted. group_names has one entry per capture, "" for an unnamed
    // one, and none for group 0.
    auto re = Regex::compile("(a)(?<x>b)(?:c)");
    ASSERT_TRUE(re.has_value());
    EXPECT_EQ(re->capture_count(), 2u);
    EXPECT_EQ(re->group_names(), (std::vector<std::string>{"", "x"}));
}

struct ErrorCase {
    const char* pattern;
    Flags flags;
    ErrorKind kind;
};

// Unsupported covers lookaround, backreferences, property escapes, \q and inline modifiers. Syntax
// covers malformed patterns and bad UTF-8. TooLarge covers repetition counts whose expansion is
// too big, alone or multiplied through nesting.
TEST(RegexErrors, RejectsWithTheRightKind) {
    const std::vector<ErrorCase> cases = {
        {"(?=a)", kU, ErrorKind::Unsupported},
        {"(?!a)", kU, ErrorKind::Unsupported},
        {"(?<=a)", kU, ErrorKind::Unsupported},
        {"(?<!a)", kU, ErrorKind::Unsupported},
        {"(a)\\1", kU, ErrorKind::Unsupported},
        {"(?<x>a)\\k<x>", kU, ErrorKind::Unsupported},
        {"\\p{L}", kU, ErrorKind::Unsupported},
        {"[\\P{L}]", kV, ErrorKind::Unsupported},
        {"[\\q{abc}]", kV, ErrorKind::Unsupported},
        {"(?i:a)", kU, ErrorKind::Unsupported},
        {"(", kU, ErrorKind::Syntax},
        {")", kU, ErrorKind::Syntax},
        {"[a", kU, ErrorKind::Syntax},
        {"a**", kU, ErrorKind::Syntax},
        {"*", kU, ErrorKind::Syntax},
        {"{1}", kU, ErrorKind::Syntax},
        {"a{", kU, ErrorKind::Syntax},
        {"a{2,1}", kU, ErrorKind::Syntax},
        {"}", kU, ErrorKind::Syntax},
        {"]", kU, ErrorKind::Syntax},
        {"^*", kU, ErrorKind::Syntax},
        {"\\m", kU, ErrorKind::Syntax},
        {"\\-", kU, ErrorKind::Syntax},
        {"\\", kU, ErrorKind::Syntax},
        {"[z-a]", kU, ErrorKind::Syntax},
        {"[a-\\d]", kU, ErrorKind::Syntax},
        {"(?<1a>x)", kU, ErrorKind::Syntax},
        {"(?<x>a)(?<x>b)", kU, ErrorKind::Syntax},
        {"(?R)", kU, ErrorKind::Syntax},
        {"\\c1", kU, ErrorKind::Syntax},
        {"\\x1", kU, ErrorKind::Syntax},
        {"\\u{110000}", kU, ErrorKind::Syntax},
        {"\\00", kU, ErrorKind::Syntax},
        {"[a&&&b]", kV, ErrorKind::Syntax},
        {"[a-z&&b]", kV, ErrorKind::Syntax},
        {"[a&&b--c]", kV, ErrorKind::Syntax},
        {"[ab&&c]", kV, ErrorKind::Syntax},
        {"[(]", kV, ErrorKind::Syntax},
        {"[a-]", kV, ErrorKind::Syntax},
        {"[a!!b]", kV, ErrorKind::Syntax},
        {"\xC3", kU, ErrorKind::Syntax},  // not UTF-8
        {"a{100000}", kU, ErrorKind::TooLarge},
        {"(?:a{1000}){1000}", kU, ErrorKind::TooLarge},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(std::string("pattern ") + c.pattern);
        auto re = Regex::compile(c.pattern, c.flags);
        ASSERT_FALSE(re.has_value());
        EXPECT_EQ(re.error().kind, c.kind) << re.error().debug();
        // Only Unsupported errors must carry this fixed message prefix.
        if (c.kind == ErrorKind::Unsupported) {
            EXPECT_TRUE(
                re.error().message.starts_with("regular-expression feature not supported: "));
        }
    }
}

// 100000 open groups, or 100000 open classes with the second flag, must fail as TooLarge instead
// of exhausting the stack. Exactly kMaxNestingDepth levels still compile and match.
TEST(RegexLimits, DeepNestingIsAnErrorNotARecursion) {
    const std::size_t depth = 100000;
    std::string groups = std::string(depth, '(') + "a" + std::string(depth, ')');
    auto re = Regex::compile(groups);
    ASSERT_FALSE(re.has_value());
    EXPECT_EQ(re.error().kind, ErrorKind::TooLarge);

    auto classes = Regex::compile(std::string(depth, '['), kV);
    ASSERT_FALSE(classes.has_value());
    EXPECT_EQ(classes.error().kind, ErrorKind::TooLarge);

    // Just inside the limit still compiles.
    std::string ok = std::string(kMaxNestingDepth, '(') + "a" + std::string(kMaxNestingDepth, ')');
    auto inside = Regex::compile(ok);
    ASSERT_TRUE(inside.has_value()) << inside.error().debug();
    EXPECT_TRUE(inside->test("a"));
}

TEST(RegexLimits, TooManyGroupsOrTooLongAPatternIsAnError) {
    std::string many;
    // The loop runs kMaxCaptureGroups + 1 times, one group past the limit. The pattern-length case
    // is likewise one byte over kMaxPatternBytes.
    for (std::size_t i = 0; i <= kMaxCaptureGroups; ++i) {
        many += "(a)";
    }
    auto re = Regex::compile(many);
    ASSERT_FALSE(re.has_value());
    EXPECT_EQ(re.error().kind, ErrorKind::TooLarge);

    auto long_pattern = Regex::compile(std::string(kMaxPatternBytes + 1, 'a'));
    ASSERT_FALSE(long_pattern.has_value());
    EXPECT_EQ(long_pattern.error().kind, ErrorKind::TooLarge);
}

TEST(RegexLimits, EmptyRepetitionsOfAnyCountCompile) {
    // Unlike a{100000}, which is TooLarge, a repeated body that can only match the empty string
    // compiles even at a count of 4000000000. The nested stars over an empty group must also
    // compile and match the empty input.
    auto re = Regex::compile("^(?:){4000000000}(?:(?:)*)*$");
    ASSERT_TRUE(re.has_value()) << re.error().debug();
    EXPECT_TRUE(re->test(""));
}

// Patterns that take exponential time with a backtracking matcher.
TEST(RegexLimits, LongInputsRunInLinearTime) {
    const std::string as(200000, 'a');
    for (const char* pattern :
         {"^(a|aa)*$", "(a*)*b", "^(x+x+)+y$", "^(?:a?){40}a{40}$", "^(.*)(.*)(.*)(.*)(.*)!$"}) {
        SCOPED_TRACE(pattern);
        auto re = Regex::compile(pattern);
        ASSERT_TRUE(re.has_value()) << re.error().debug();
        // Only the first pattern can match 200000 a's. (a*)*b needs a b, the x patterns need an x,
        // the {40} pattern needs at most 80 characters, and the last needs a '!'. So each of the
        // others fails only after the whole input has been scanned.
        const bool expected = std::string_view(pattern) == "^(a|aa)*$";
        EXPECT_EQ(re->test(as), expected);
        EXPECT_EQ(re->exec(as).has_value(), expected);
    }
    auto captured = Regex::compile("^(a+)$");
    ASSERT_TRUE(captured.has_value());
    auto m = captured->exec(as);
    ASSERT_TRUE(m.has_value());
    // The single capture spans the whole input, from byte 0 to 200000.
    EXPECT_EQ(m->groups[1], (Span{0, as.size()}));
}

// Each byte of an ill-formed sequence counts as one code point. The lone 0xFF fills the dot, while
// the truncated two-byte run counts as two and makes the input too long.
TEST(RegexLimits, IllFormedUtf8InputIsMatchedByteByByte) {
    auto re = Regex::compile("^a.b$");
    ASSERT_TRUE(re.has_value());
    EXPECT_TRUE(
        re->test("a\xFF"
                 "b"));
    EXPECT_FALSE(
        re->test("a\xE2\x82"
                 "b"));  // two bytes of a broken sequence are two code points
    // A lead byte with nothing after it still counts as one code point, and no b follows it, so
    // there is no match.
    auto m = re->exec("a\xC3");
    EXPECT_FALSE(m.has_value());
}

}  // namespace
}  // namespace kandrel::regex
