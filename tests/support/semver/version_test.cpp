/*
 * Checks the semantic-version parser and the Version type from three sides: texts that must parse
 * to a given Version and print back byte for byte, texts that must fail with an exact error kind,
 * part and position, and the ordering of parsed versions. Both parameterised suites run one TEST_P
 * body per table row, so a new case is just a new row. The precedence tests dereference
 * parse_version's result without checking it, so every string they list must be one the parser
 * accepts.
 */
#include "support/semver/version.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/semver/parse_version.hpp"

namespace kandrel::semver {
namespace {

using Ids = std::vector<std::string>;

// One accepted input, which must already be in printed form, because the test also requires
// to_string of the parsed value to reproduce it exactly.
struct ValidCase {
    std::string text;
    // The rows fill it as major, minor, patch, pre-release identifiers, build identifiers; for
    // example "1.2.3-rc.1+sha.5114f85" becomes {1, 2, 3, {"rc", "1"}, {"sha", "5114f85"}}.
    Version expected;
};

class ParseValid : public testing::TestWithParam<ValidCase> {};

// ASSERT_TRUE ends the test before the dereference below when parsing fails, and the streamed
// debug() text shows which error came back.
TEST_P(ParseValid, ParsesAndPrintsBackUnchanged) {
    const auto parsed = parse_version(GetParam().text);
    ASSERT_TRUE(parsed.has_value()) << parsed.error().debug();
    EXPECT_EQ(*parsed, GetParam().expected);
    // The round trip fails if printing normalises anything, such as dropping an empty field or
    // reformatting a number.
    EXPECT_EQ(to_string(*parsed), GetParam().text);
}

// The rows probe the edges. The largest 64-bit unsigned value is accepted in major and patch. A
// 23-digit pre-release identifier is accepted because identifiers stay strings with no numeric
// limit. "0a" is not a leading-zero error because it is not all digits. Build identifiers such as
// "001" may keep leading zeros. In "1.2.3---+--", only the first hyphen separates, so "--" is one
// pre-release identifier, and after '+' "--" is one build identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseValid,
    testing::Values(ValidCase{"1.0.0", {1, 0, 0, {}, {}}}, ValidCase{"0.0.0", {0, 0, 0, {}, {}}},
                    ValidCase{"10.20.30", {10, 20, 30, {}, {}}},
                    ValidCase{"18446744073709551615.0.18446744073709551615",
                              {18446744073709551615u, 0, 18446744073709551615u, {}, {}}},
                    ValidCase{"1.2.3-alpha", {1, 2, 3, Ids{"alpha"}, {}}},
                    ValidCase{"1.2.3-0", {1, 2, 3, Ids{"0"}, {}}},
                    ValidCase{"1.2.3-0a.-.a-b.99999999999999999999999",
                              {1, 2, 3, Ids{"0a", "-", "a-b", "99999999999999999999999"}, {}}},
                    ValidCase{"1.2.3+001.build", {1, 2, 3, {}, Ids{"001", "build"}}},
                    ValidCase{"1.2.3-rc.1+sha.5114f85",
                              {1, 2, 3, Ids{"rc", "1"}, Ids{"sha", "5114f85"}}},
                    ValidCase{"1.2.3---+--", {1, 2, 3, Ids{"--"}, Ids{"--"}}}));

// debug is the structured form and message is the readable sentence; each must match exactly,
// including the reported part name and position.
struct InvalidCase {
    std::string text;
    std::string debug;
    std::string message;
};

class ParseInvalid : public testing::TestWithParam<InvalidCase> {};

// The streamed to_string(*parsed) is only evaluated when the assertion fails, which is when
// parsing succeeded, so the dereference then has a value to read.
TEST_P(ParseInvalid, ReportsKindPartAndPosition) {
    const auto parsed = parse_version(GetParam().text);
    ASSERT_FALSE(parsed.has_value()) << to_string(*parsed);
    EXPECT_EQ(parsed.error().debug(), GetParam().debug);
    EXPECT_EQ(parsed.error().message(), GetParam().message);
}

// Positions are zero-based byte offsets. At end of input the position is the length, so "1.2"
// reports 3. A leading-zero or overflow error points at the first digit of the number, so
// "1.0.18446744073709551616" reports 4. An empty segment is reported where it would start: 8 in
// "1.0.0-a..b", and 6 in "1.0.0-+b", where '+' stands. Trailing junk after the patch is charged to
// the patch number. The message strings double each backslash because they are ordinary literals,
// while the debug strings are raw. The NUL row needs the length argument to keep its '\0'.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseInvalid,
    testing::Values(
        InvalidCase{"", R"(Error { kind: Empty, part: "major version number", position: 0 })",
                    "empty string, expected a semantic version"},
        InvalidCase{"1",
                    R"(Error { kind: UnexpectedEnd, part: "minor version number", position: 1 })",
                    "unexpected end of input while parsing minor version number at position 1"},
        InvalidCase{"1.2",
                    R"(Error { kind: UnexpectedEnd, part: "patch version number", position: 3 })",
                    "unexpected end of input while parsing patch version number at position 3"},
        InvalidCase{"1.2.",
                    R"(Error { kind: UnexpectedEnd, part: "patch version number", position: 4 })",
                    "unexpected end of input while parsing patch version number at position 4"},
        InvalidCase{"1.01.0",
                    R"(Error { kind: LeadingZero, part: "minor version number", position: 2 })",
                    "invalid leading zero in minor version number at position 2"},
        InvalidCase{"00.1.0",
                    R"(Error { kind: LeadingZero, part: "major version number", position: 0 })",
                    "invalid leading zero in major version number at position 0"},
        InvalidCase{"1.0.18446744073709551616",
                    R"(Error { kind: Overflow, part: "patch version number", position: 4 })",
                    "value of patch version number exceeds 18446744073709551615 at position 4"},
        InvalidCase{
            " 1.0.0",
            R"(Error { kind: UnexpectedCharacter(' '), part: "major version number", position: 0 })",
            "unexpected character ' ' while parsing major version number at position 0"},
        InvalidCase{
            "v1.0.0",
            R"(Error { kind: UnexpectedCharacter('v'), part: "major version number", position: 0 })",
            "unexpected character 'v' while parsing major version number at position 0"},
        InvalidCase{
            "1x.0.0",
            R"(Error { kind: UnexpectedCharacter('x'), part: "major version number", position: 1 })",
            "unexpected character 'x' while parsing major version number at position 1"},
        InvalidCase{
            "1..0",
            R"(Error { kind: UnexpectedCharacter('.'), part: "minor version number", position: 2 })",
            "unexpected character '.' while parsing minor version number at position 2"},
        InvalidCase{
            "1.0.0 ",
            R"(Error { kind: UnexpectedCharacter(' '), part: "patch version number", position: 5 })",
            "unexpected character ' ' while parsing patch version number at position 5"},
        InvalidCase{
            "1.0.0.0",
            R"(Error { kind: UnexpectedCharacter('.'), part: "patch version number", position: 5 })",
            "unexpected character '.' while parsing patch version number at position 5"},
        InvalidCase{
            "1.0.0\n",
            R"(Error { kind: UnexpectedCharacter('\n'), part: "patch version number", position: 5 })",
            "unexpected character '\\n' while parsing patch version number at position 5"},
        InvalidCase{
            "1.0.0-",
            R"(Error { kind: EmptyIdentifier, part: "pre-release identifier", position: 6 })",
            "empty identifier segment in pre-release identifier at position 6"},
        InvalidCase{
            "1.0.0-a..b",
            R"(Error { kind: EmptyIdentifier, part: "pre-release identifier", position: 8 })",
            "empty identifier segment in pre-release identifier at position 8"},
        InvalidCase{
            "1.0.0-+b",
            R"(Error { kind: EmptyIdentifier, part: "pre-release identifier", position: 6 })",
            "empty identifier segment in pre-release identifier at position 6"},
        InvalidCase{"1.0.0-a.01",
                    R"(Error { kind: LeadingZero, part: "pre-release identifier", position: 8 })",
                    "invalid leading zero in pre-release identifier at position 8"},
        InvalidCase{
            "1.0.0-a_b",
            R"(Error { kind: UnexpectedCharacter('_'), part: "pre-release identifier", position: 7 })",
            "unexpected character '_' while parsing pre-release identifier at position 7"},
        InvalidCase{
            "1.0.0-\xC3\xA9",
            R"(Error { kind: UnexpectedCharacter('é'), part: "pre-release identifier", position: 6 })",
            "unexpected character 'é' while parsing pre-release identifier at position 6"},
        InvalidCase{"1.0.0+",
                    R"(Error { kind: EmptyIdentifier, part: "build metadata", position: 6 })",
                    "empty identifier segment in build metadata at position 6"},
        InvalidCase{"1.0.0+a.",
                    R"(Error { kind: EmptyIdentifier, part: "build metadata", position: 8 })",
                    "empty identifier segment in build metadata at position 8"},
        InvalidCase{
            "1.0.0+a+b",
            R"(Error { kind: UnexpectedCharacter('+'), part: "build metadata", position: 7 })",
            "unexpected character '+' while parsing build metadata at position 7"},
        InvalidCase{
            std::string("1.0.0+a\0", 8),
            R"(Error { kind: UnexpectedCharacter('\0'), part: "build metadata", position: 7 })",
            "unexpected character '\\0' while parsing build metadata at position 7"},
        InvalidCase{
            "1.0.0+\x7F",
            R"(Error { kind: UnexpectedCharacter('\u{7f}'), part: "build metadata", position: 6 })",
            "unexpected character '\\u{7f}' while parsing build metadata at position 6"}));

// Each neighbouring pair is checked with both < and >, so a comparison operator that is not
// antisymmetric still fails here. The "99999999999999999999" identifier above 64 bits must still
// sort as a larger number than 11, not fall back to text order or overflow.
TEST(VersionPrecedence, FollowsTheSemVerExampleChain) {
    // The ordering example of SemVer 2.0.0, plus a numeric identifier beyond 64 bits.
    const std::vector<std::string> ascending = {
        "1.0.0-alpha",
        "1.0.0-alpha.1",
        "1.0.0-alpha.beta",
        "1.0.0-beta",
        "1.0.0-beta.2",
        "1.0.0-beta.11",
        "1.0.0-beta.99999999999999999999",
        "1.0.0-rc.1",
        "1.0.0",
        "1.0.1",
        "1.2.0",
        "2.0.0",
        "10.0.0",
    };
    // Writing i + 1 < size rather than i < size - 1 keeps the bound from wrapping if the list were
    // empty.
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
        // Dereferenced unchecked, so a string the parser rejects here would be undefined behaviour
        // rather than a clean test failure.
        const Version lower = *parse_version(ascending[i]);
        const Version higher = *parse_version(ascending[i + 1]);
        EXPECT_LT(lower, higher) << ascending[i] << " < " << ascending[i + 1];
        EXPECT_GT(higher, lower) << ascending[i + 1] << " > " << ascending[i];
    }
}

// Precedence and equality disagree on purpose: build metadata takes no part in ordering but does
// take part in ==.
TEST(VersionPrecedence, IgnoresBuildMetadataButEqualityDoesNot) {
    const Version a = *parse_version("1.0.0-rc.1+build.1");
    const Version b = *parse_version("1.0.0-rc.1+build.2");
    // <=> yields a weak_ordering, so two versions that differ only in build metadata compare
    // equivalent even though == below reports them unequal.
    EXPECT_EQ(a <=> b, std::weak_ordering::equivalent);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, *parse_version("1.0.0-rc.1+build.1"));
}

}  // namespace
}  // namespace kandrel::semver
