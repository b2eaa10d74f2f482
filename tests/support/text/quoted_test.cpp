#include "support/text/quoted.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kandrel::text {
namespace {

// Each byte where the two forms, or the older hand-written quoters, went separate ways.
TEST(Quoted, EscapesEachByteByItsForm) {
    struct Case {
        std::string input;
        std::string debug;
        std::string json;
    };
    const Case cases[] = {
        {"", R"("")", R"("")"},
        {"plain / text ' `x`", R"("plain / text ' `x`")", R"("plain / text ' `x`")"},
        {"a\"b\\c", R"("a\"b\\c")", R"("a\"b\\c")"},
        {"\n\r\t", R"("\n\r\t")", R"("\n\r\t")"},
        {std::string("a\0b", 3), R"("a\0b")", R"("a\u0000b")"},
        {"\b\f", R"("\u{8}\u{c}")", R"("\b\f")"},
        {"\x01\x0f\x10\x1b\x1f", R"("\u{1}\u{f}\u{10}\u{1b}\u{1f}")",
         R"("\u0001\u000f\u0010\u001b\u001f")"},
        {"\x7f", R"("\u{7f}")", "\"\x7f\""},
        {" ~", R"(" ~")", R"(" ~")"},
        // Well-formed UTF-8 stays as it is, the line separator included.
        {"\xC3\xA9\xE2\x80\xA8\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x80\xA8\xF0\x9F\x98\x80\"",
         "\"\xC3\xA9\xE2\x80\xA8\xF0\x9F\x98\x80\""},
        // Ill-formed UTF-8: the debug form keeps the bytes, JSON takes U+FFFD for each subpart.
        {"a\xFF"
         "b\xE2\x82",
         "\"a\xFF"
         "b\xE2\x82\"",
         "\"a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD\""},
        // A quote or backslash right after an ill-formed lead byte is still escaped.
        {"\xE2\"\xC3\\", "\"\xE2\\\"\xC3\\\\\"", "\"\xEF\xBF\xBD\\\"\xEF\xBF\xBD\\\\\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quote(c.input), c.debug) << c.input;
        EXPECT_EQ(quote(c.input, QuoteStyle::debug), c.debug) << c.input;
        EXPECT_EQ(quote(c.input, QuoteStyle::json), c.json) << c.input;
    }
}

TEST(Quoted, AppendKeepsWhatIsThere) {
    std::string out = "message: ";
    append_quoted(out, "say \"hi\"");
    append_quoted(out, "\x01", QuoteStyle::json);
    EXPECT_EQ(out, R"(message: "say \"hi\"""\u0001")");
}

}  // namespace
}  // namespace kandrel::text
