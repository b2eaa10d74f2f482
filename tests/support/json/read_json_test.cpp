/*
 * Drives read_json and read_document through parameterised fault cases, each pairing input text
 * with the exact message, which ends in a one-based line and column. The reader's other rules are
 * checked directly: the nesting limit, the choice among unsigned, signed and floating number
 * kinds, string decoding with member order kept, and duplicate detection in large objects. Valid
 * results are compared through dump and write_json.
 */
#include "support/json/read_json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "support/json/document.hpp"
#include "support/json/write_json.hpp"

namespace kandrel::json {
namespace {

struct FaultCase {
    std::string text;
    std::string message;
};

class ReadJsonFault : public testing::TestWithParam<FaultCase> {};

// The failure message dereferences value only when the assertion fails, that is, when a value was
// read.
TEST_P(ReadJsonFault, ReportsFaultTextAndPosition) {
    const auto value = read_json(GetParam().text);
    ASSERT_FALSE(value.has_value()) << value->dump();
    EXPECT_EQ(value.error().message(), GetParam().message);
    // Reading with positions must fail in exactly the same way.
    const auto document = read_document(GetParam().text);
    ASSERT_FALSE(document.has_value());
    // The error objects themselves must compare equal, not only their messages.
    EXPECT_EQ(document.error(), value.error());
}

// At end of input the column is one past the last character, and the message names what was being
// read: after [1 it is a list, but after [1, it is a value, as it is after tru or 1e.
INSTANTIATE_TEST_SUITE_P(
    EndOfInput, ReadJsonFault,
    testing::Values(FaultCase{"", "EOF while parsing a value at line 1 column 1"},
                    FaultCase{"   ", "EOF while parsing a value at line 1 column 4"},
                    FaultCase{"\n", "EOF while parsing a value at line 2 column 1"},
                    FaultCase{"[", "EOF while parsing a list at line 1 column 2"},
                    FaultCase{"[1", "EOF while parsing a list at line 1 column 3"},
                    FaultCase{"[1,", "EOF while parsing a value at line 1 column 4"},
                    FaultCase{"{", "EOF while parsing an object at line 1 column 2"},
                    FaultCase{"{\"a\"", "EOF while parsing an object at line 1 column 5"},
                    FaultCase{"{\"a\":", "EOF while parsing a value at line 1 column 6"},
                    FaultCase{"{\"a\":1", "EOF while parsing an object at line 1 column 7"},
                    FaultCase{"{\"a\":1,", "EOF while parsing a value at line 1 column 8"},
                    FaultCase{"\"abc", "EOF while parsing a string at line 1 column 5"},
                    FaultCase{"\"\\", "EOF while parsing a string at line 1 column 3"},
                    FaultCase{"\"\\u12", "EOF while parsing a string at line 1 column 6"},
                    FaultCase{"\"\\uD800", "EOF while parsing a string at line 1 column 8"},
                    FaultCase{"\"\\uD800\\", "EOF while parsing a string at line 1 column 9"},
                    FaultCase{"tru", "EOF while parsing a value at line 1 column 4"},
                    FaultCase{"-", "EOF while parsing a value at line 1 column 2"},
                    FaultCase{"1.", "EOF while parsing a value at line 1 column 3"},
                    FaultCase{"1e", "EOF while parsing a value at line 1 column 3"},
                    FaultCase{"[1e+", "EOF while parsing a value at line 1 column 5"}));

// Columns point at the offending character, so a trailing comma is reported at the closing bracket
// after it. A NUL after a complete value counts as trailing characters, so the whole text is read
// by its length.
INSTANTIATE_TEST_SUITE_P(
    Structure, ReadJsonFault,
    testing::Values(FaultCase{"x", "expected value at line 1 column 1"},
                    FaultCase{"True", "expected value at line 1 column 1"},
                    FaultCase{"NaN", "expected value at line 1 column 1"},
                    FaultCase{"+1", "expected value at line 1 column 1"},
                    FaultCase{".5", "expected value at line 1 column 1"},
                    FaultCase{"'a'", "expected value at line 1 column 1"},
                    FaultCase{"\xEF\xBB\xBF{}",
                              "expected value at line 1 column 1"},         // byte order mark
                    FaultCase{"\f1", "expected value at line 1 column 1"},  // not JSON whitespace
                    FaultCase{"[1,\n  x]", "expected value at line 2 column 3"},
                    FaultCase{"[1,]", "trailing comma at line 1 column 4"},
                    FaultCase{"{\"a\":1,}", "trailing comma at line 1 column 8"},
                    FaultCase{"[1 2]", "expected `,` or `]` at line 1 column 4"},
                    FaultCase{"[1:2]", "expected `,` or `]` at line 1 column 3"},
                    FaultCase{"{\"a\" 1}", "expected `:` at line 1 column 6"},
                    FaultCase{"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
                    FaultCase{"{\"a\":1]", "expected `,` or `}` at line 1 column 7"},
                    FaultCase{"{1:2}", "key must be a string at line 1 column 2"},
                    FaultCase{"{\"a\":1,1:2}", "key must be a string at line 1 column 8"},
                    FaultCase{"trux", "expected ident at line 1 column 4"},
                    FaultCase{"nul1", "expected ident at line 1 column 4"},
                    FaultCase{"[fals]", "expected ident at line 1 column 6"},
                    FaultCase{"[1]x", "trailing characters at line 1 column 4"},
                    FaultCase{"1 2", "trailing characters at line 1 column 3"},
                    FaultCase{std::string("[1]\0", 4), "trailing characters at line 1 column 4"},
                    FaultCase{"{\"a\":1}\r\n  ,", "trailing characters at line 2 column 3"}));

// The column is that of the repeated key's closing quote: in {"a":1,"a":2} it falls on character
// 10. A key written as an escape still matches after decoding.
INSTANTIATE_TEST_SUITE_P(
    DuplicateKeys, ReadJsonFault,
    testing::Values(FaultCase{"{\"a\":1,\"a\":2}", "duplicate field `a` at line 1 column 10"},
                    FaultCase{"{\"a\":1,\"b\":2,\"\\u0061\":3}",
                              "duplicate field `a` at line 1 column 21"},
                    FaultCase{"{\n  \"x\": {\"k\": 1,\n   \"k\": 2}}",
                              "duplicate field `k` at line 3 column 6"},
                    // Equal keys in different objects are no duplicates; the fault is elsewhere.
                    FaultCase{"[{\"a\":1},{\"a\":2},{\"a\":3,\"a\":4}]",
                              "duplicate field `a` at line 1 column 27"}));

// Escape faults point at the bad character, such as the q at column 4 or the G at column 6. A lone
// trailing surrogate is reported at its last hex digit. A lone leading surrogate is reported at
// the character showing that no trailing surrogate follows, such as the closing quote at column 8
// or the last digit of a second escape at column 13.
INSTANTIATE_TEST_SUITE_P(
    Strings, ReadJsonFault,
    testing::Values(
        FaultCase{"\"a\\qb\"", "invalid escape at line 1 column 4"},
        FaultCase{"\"\\x41\"", "invalid escape at line 1 column 3"},
        FaultCase{"\"\\U0041\"", "invalid escape at line 1 column 3"},
        FaultCase{"\"\\u12G4\"", "invalid escape at line 1 column 6"},
        FaultCase{"\"\\uDC00\"", "invalid unicode code point at line 1 column 7"},
        FaultCase{"\"\\uD800\"", "lone leading surrogate in hex escape at line 1 column 8"},
        FaultCase{"\"\\uD800x\"", "lone leading surrogate in hex escape at line 1 column 8"},
        FaultCase{"\"\\uD800\\n\"", "lone leading surrogate in hex escape at line 1 column 9"},
        FaultCase{"\"\\uD800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        FaultCase{"\"\\uD800\\uD800\"", "lone leading surrogate in hex escape at line 1 column 13"},
        FaultCase{"\"a\tb\"",
                  "control character (\\u0000-\\u001F) found while parsing a string at line 1 "
                  "column 3"},
        FaultCase{"\"a\nb\"",
                  "control character (\\u0000-\\u001F) found while parsing a string at line 1 "
                  "column 3"},
        FaultCase{std::string("\"\0\"", 3),
                  "control character (\\u0000-\\u001F) found while parsing a string at line 1 "
                  "column 2"},
        FaultCase{"\"a\xFF\"", "invalid unicode code point at line 1 column 3"},
        FaultCase{"\"\xC3\xA9\xE2\x82\"", "invalid unicode code point at line 1 column 4"},
        FaultCase{"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 2"},
        FaultCase{"{\"\xC0\xAF\":1}", "invalid unicode code point at line 1 column 3"}));

// A leading zero is refused at the digit after it. A value too large for a double is reported at
// the number's last character, as at column 5 of 1e400 or column 9 of 0.001e312, whose value is
// 1e309.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ReadJsonFault,
    testing::Values(FaultCase{"01", "invalid number at line 1 column 2"},
                    FaultCase{"-01", "invalid number at line 1 column 3"},
                    FaultCase{"-a", "invalid number at line 1 column 2"},
                    FaultCase{"- 1", "invalid number at line 1 column 2"},
                    FaultCase{"1.e5", "invalid number at line 1 column 3"},
                    FaultCase{"1ex", "invalid number at line 1 column 3"},
                    FaultCase{"[1.5e+]", "invalid number at line 1 column 7"},
                    FaultCase{"1e400", "number out of range at line 1 column 5"},
                    FaultCase{"[-1e400]", "number out of range at line 1 column 7"},
                    FaultCase{"1.8e308", "number out of range at line 1 column 7"},
                    FaultCase{"0.001e312", "number out of range at line 1 column 9"}));

// Both expected columns agree on a limit of 128 levels: 129 for one-character brackets, and 641
// (128 times 5 plus 1) for five-character {"a": levels. So the fault lands on the first level past
// the limit.
TEST(ReadJson, NestingLimitIsExactAndDeepInputIsRefusedWithoutRecursion) {
    const std::string deepest = std::string(kNestingLimit, '[') + std::string(kNestingLimit, ']');
    EXPECT_TRUE(read_json(deepest).has_value());

    const std::string too_deep =
        std::string(kNestingLimit + 1, '[') + std::string(kNestingLimit + 1, ']');
    EXPECT_EQ(read_json(too_deep).error().message(),
              "recursion limit exceeded at line 1 column 129");

    std::string objects;
    for (std::size_t i = 0; i <= kNestingLimit; ++i) {
        objects += "{\"a\":";
    }
    EXPECT_EQ(read_json(objects).error().message(),
              "recursion limit exceeded at line 1 column 641");

    // A million open brackets fail at the same column, so reading stops at the first level past
    // the limit.
    EXPECT_EQ(read_json(std::string(1'000'000, '[')).error().message(),
              "recursion limit exceeded at line 1 column 129");
}

// Nonnegative integers that fit 64 bits become unsigned and negative ones that fit become signed.
// Anything else becomes a double, including one past either end and -0. Underflow gives a signed
// zero, while overflow, tested above, is an error.
TEST(ReadJson, PicksTheNumberKind) {
    struct Case {
        std::string text;
        Value::value_t kind;
        std::string printed;
    };
    const Case cases[] = {
        {"0", Value::value_t::number_unsigned, "0"},
        {"18446744073709551615", Value::value_t::number_unsigned, "18446744073709551615"},
        {"18446744073709551616", Value::value_t::number_float, "1.8446744073709552e+19"},
        {"-1", Value::value_t::number_integer, "-1"},
        {"-9223372036854775808", Value::value_t::number_integer, "-9223372036854775808"},
        {"-9223372036854775809", Value::value_t::number_float, "-9.223372036854776e+18"},
        {"-0", Value::value_t::number_float, "-0.0"},
        {"-0.0", Value::value_t::number_float, "-0.0"},
        {"1.5", Value::value_t::number_float, "1.5"},
        {"1E2", Value::value_t::number_float, "100.0"},
        {"1e-2", Value::value_t::number_float, "0.01"},
        {"1e-400", Value::value_t::number_float, "0.0"},
        {"-1e-400", Value::value_t::number_float, "-0.0"},
        {"0e999999999999999999999", Value::value_t::number_float, "0.0"},
        {"1.7976931348623157e308", Value::value_t::number_float, "1.7976931348623157e+308"},
        {"4.9e-324", Value::value_t::number_float, "5e-324"},
    };
    for (const Case& c : cases) {
        const auto value = read_json(c.text);
        ASSERT_TRUE(value.has_value()) << c.text << ": " << value.error().message();
        EXPECT_EQ(value->type(), c.kind) << c.text;
        EXPECT_EQ(value->dump(), c.printed) << c.text;
    }
    // The dump shows -0.0, but since -0.0 equals 0.0 the sign bit is checked directly.
    EXPECT_TRUE(std::signbit(read_json("-0")->get<double>()));
}

// The escaped slash is written back unescaped, and members keep input order rather than sorted
// order. The escapes under a give the same bytes as the raw text under m, and the escaped NUL
// stays inside the string, as the 7-byte comparison shows.
TEST(ReadJson, DecodesStringsAndKeepsMemberOrder) {
    const auto value = read_json(
        " \t\r\n{\"z\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\",\"a\":\"\\u00e9\\uD83D\\uDE00\\u0000\","
        "\"m\":[true,false,null,\"\xC3\xA9\xF0\x9F\x98\x80\"],\"\":{}} \n");
    ASSERT_TRUE(value.has_value()) << value.error().message();
    EXPECT_EQ(write_json(*value),
              "{\"z\":\"\\\"\\\\/\\b\\f\\n\\r\\t\",\"a\":\"\xC3\xA9\xF0\x9F\x98\x80\\u0000\","
              "\"m\":[true,false,null,\"\xC3\xA9\xF0\x9F\x98\x80\"],\"\":{}}");
    EXPECT_EQ((*value)["a"].get<std::string>(), std::string("\xC3\xA9\xF0\x9F\x98\x80\0", 7));
}

// A thousand distinct keys must read without a false duplicate, keep their order from k0, and give
// direct access to the last.
TEST(ReadJson, FindsDuplicatesInLargeObjects) {
    std::string text = "{";
    for (int i = 0; i < 1000; ++i) {
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    }
    // Drops the trailing comma before closing the object.
    const std::string unique = text.substr(0, text.size() - 1) + "}";
    const auto value = read_json(unique);
    ASSERT_TRUE(value.has_value()) << value.error().message();
    EXPECT_EQ(value->size(), 1000u);
    EXPECT_EQ((*value)["k999"], 999);
    EXPECT_EQ(value->begin().key(), "k0");

    // The repeated k500 comes after all 1000 members. text.size() minus 4 is the zero-based index
    // of its closing quote, so adding 1 gives the expected column.
    text += "\"k500\":0}";
    const std::size_t closing_quote = text.size() - 4;  // the quote before ":0}"
    EXPECT_EQ(read_json(text).error().message(),
              "duplicate field `k500` at line 1 column " + std::to_string(closing_quote + 1));
}

}  // namespace
}  // namespace kandrel::json
