/*
 * Checks conversion between UTF-8 and UTF-16 in both directions, plus append_utf16 for a single
 * code point, with attention to how each direction replaces ill-formed input by U+FFFD.
 */
#include "support/text/utf16.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kandrel::text {
namespace {

TEST(Utf8ToUtf16, ConvertsAndReplacesIllFormedInput) {
    EXPECT_EQ(utf8_to_utf16(""), u"");
    EXPECT_EQ(utf8_to_utf16("Kandrel"), u"Kandrel");
    EXPECT_EQ(utf8_to_utf16("\xC3\xA9\xE2\x82\xAC"), u"\u00E9\u20AC");
    EXPECT_EQ(utf8_to_utf16("\xF0\x9F\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
    EXPECT_EQ(utf8_to_utf16("a\xE2\x82"
                            "b\xFF"),
              u"a\uFFFDb\uFFFD");
    // An encoded surrogate gives three replacements, one per byte, the same per-byte handling the
    // UTF-8 decoder applies to that sequence.
    EXPECT_EQ(utf8_to_utf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
}

TEST(Utf16ToUtf8, ConvertsPairsAndReplacesUnpairedSurrogates) {
    EXPECT_EQ(utf16_to_utf8(u""), "");
    EXPECT_EQ(utf16_to_utf8(u"\u00E9\u20AC"), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(utf16_to_utf8(std::u16string{0xD83D, 0xDE00}), "\xF0\x9F\x98\x80");
    EXPECT_EQ(utf16_to_utf8(std::u16string{0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF");
    // Lone high, lone low, high at the end, low before high, two highs then a low.
    EXPECT_EQ(utf16_to_utf8(std::u16string{0xD800, u'a'}),
              "\xEF\xBF\xBD"
              "a");
    EXPECT_EQ(utf16_to_utf8(std::u16string{u'a', 0xDC00}), "a\xEF\xBF\xBD");
    EXPECT_EQ(utf16_to_utf8(std::u16string{0xD800}), "\xEF\xBF\xBD");
    // A low unit before a high unit never pairs, so each becomes its own replacement.
    EXPECT_EQ(utf16_to_utf8(std::u16string{0xDC00, 0xD800}), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(utf16_to_utf8(std::u16string{0xD800, 0xD83D, 0xDE00}),
              "\xEF\xBF\xBD\xF0\x9F\x98\x80");
    EXPECT_EQ(utf16_to_utf8(std::u16string{0x0000, 0xFFFF}), std::string("\0\xEF\xBF\xBF", 4));
}

TEST(Utf16, RoundTripsEveryScalarValue) {
    std::u16string utf16;
    // Skips 0xD800 to 0xDFFF, which are not scalar values; append_utf16 would replace them, and
    // the round trip could never match.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            append_utf16(utf16, c);
        }
    }
    // The input covers every scalar value, so this checks both converters over the whole range in
    // one comparison.
    EXPECT_EQ(utf8_to_utf16(utf16_to_utf8(utf16)), utf16);
}

TEST(AppendUtf16, ReplacesNonScalars) {
    std::u16string out;
    append_utf16(out, 0xD800);
    append_utf16(out, 0x110000);
    EXPECT_EQ(out, u"\uFFFD\uFFFD");
}

}  // namespace
}  // namespace kandrel::text
