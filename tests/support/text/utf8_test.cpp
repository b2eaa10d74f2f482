/*
 * Checks the UTF-8 helpers: lossy decoding that replaces each ill-formed maximal subpart with
 * U+FFFD, the validity check, single code point decoding with its consumed length, iteration over
 * code points, and encoding of one code point. The lossy table doubles as the validity table,
 * because an input counts as valid exactly when lossy decoding leaves it unchanged.
 */
#include "support/text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kandrel::text {
namespace {

struct LossyCase {
    std::string input;
    std::string expected;
};

// "\xEF\xBF\xBD" is U+FFFD.
class DecodeUtf8Lossy : public testing::TestWithParam<LossyCase> {};

TEST_P(DecodeUtf8Lossy, ReplacesEachMaximalSubpart) {
    EXPECT_EQ(decode_utf8_lossy(GetParam().input), GetParam().expected);
    // Validity is derived from the row, so any row whose expected text equals its input must be
    // valid, and every other row must be invalid.
    EXPECT_EQ(is_valid_utf8(GetParam().input), GetParam().input == GetParam().expected);
}

// A byte that can never start a sequence, or a lead whose next byte falls outside the range
// allowed after it, is replaced on its own. So "\xC0\xAF" and the overlong or surrogate forms give
// one U+FFFD per byte. A lead followed by fitting continuations and then cut short gives a single
// U+FFFD, and the byte that cut it is decoded afresh.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeUtf8Lossy,
    testing::Values(
        LossyCase{"", ""}, LossyCase{"plain ascii", "plain ascii"},
        LossyCase{std::string("a\0b", 3), std::string("a\0b", 3)},
        LossyCase{"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        LossyCase{"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF
        LossyCase{"\x80", "\xEF\xBF\xBD"},                  // lone continuation
        LossyCase{"\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // each continuation on its own
        LossyCase{"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // C0 is never a lead byte
        LossyCase{"\xC1\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        LossyCase{"\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
        LossyCase{"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate D800
        LossyCase{"\xF0\x80\x80\x80",
                  "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong 4-byte
        LossyCase{"\xF4\x90\x80\x80",
                  "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
        LossyCase{"\xF5\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"}, LossyCase{"\xFF", "\xEF\xBF\xBD"},
        // A truncated sequence is one U+FFFD, and the breaking byte starts afresh.
        LossyCase{"\xE2\x82"
                  "A",
                  "\xEF\xBF\xBD"
                  "A"},
        LossyCase{"\xE2\x82", "\xEF\xBF\xBD"}, LossyCase{"\xF0\x9F\x98", "\xEF\xBF\xBD"},
        LossyCase{"\xF0\x9F\x98\xC3\xA9", "\xEF\xBF\xBD\xC3\xA9"},
        LossyCase{"\xE2\x82\xE2\x82\xAC", "\xEF\xBF\xBD\xE2\x82\xAC"},
        LossyCase{"a\xC3", "a\xEF\xBF\xBD"}));

TEST(DecodeCodePoint, ReportsValueAndLength) {
    const DecodedCodePoint euro = decode_code_point("\xE2\x82\xAC!");
    EXPECT_EQ(euro.value, U'\u20AC');
    EXPECT_EQ(euro.length, 3u);
    EXPECT_TRUE(euro.valid);

    // The lead and its one fitting continuation are consumed, giving length 2, and "x" is left for
    // the next call.
    const DecodedCodePoint cut = decode_code_point(
        "\xF0\x9F"
        "x");
    EXPECT_EQ(cut.value, kReplacementCharacter);
    EXPECT_EQ(cut.length, 2u);
    EXPECT_FALSE(cut.valid);

    // Empty input consumes nothing, so a caller looping on length must stop on empty rather than
    // advance by 0 forever.
    const DecodedCodePoint empty = decode_code_point("");
    EXPECT_EQ(empty.length, 0u);
    EXPECT_FALSE(empty.valid);
}

TEST(ForEachCodePoint, VisitsCodePointsInOrder) {
    std::vector<char32_t> seen;
    // The stray byte becomes one replacement and iteration carries on with the next sequence.
    for_each_code_point("a\xC3\xA9\xFF\xF0\x9F\x98\x80",
                        [&seen](char32_t code_point) { seen.push_back(code_point); });
    EXPECT_EQ(seen, (std::vector<char32_t>{U'a', U'\u00E9', kReplacementCharacter, U'\U0001F600'}));
}

TEST(AppendUtf8, EncodesEveryLengthAndReplacesNonScalars) {
    struct Case {
        char32_t code_point;
        std::string expected;
    };
    const Case cases[] = {
        {U'\0', std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\xEF\xBF\xBD"},
        {0xDFFF, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
        {0xFFFFFFFF, "\xEF\xBF\xBD"},
    };
    // Appending to a non-empty string checks that existing content is kept and the encoding is
    // added after it.
    for (const Case& c : cases) {
        std::string out = "x";
        append_utf8(out, c.code_point);
        EXPECT_EQ(out, "x" + c.expected) << std::hex << static_cast<unsigned>(c.code_point);
    }
}

}  // namespace
}  // namespace kandrel::text
