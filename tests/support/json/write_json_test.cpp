/*
 * Checks the JSON writers against fixed texts. write_string_literal escapes only the quote, the
 * backslash and control bytes below 0x20, and replaces each ill-formed UTF-8 run with one
 * replacement sequence. write_json gives compact text and write_json_pretty indents by two; both
 * keep member order and print numbers as Value's dump does. Written text must read back to an
 * equal value.
 */
#include "support/json/write_json.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "support/json/read_json.hpp"

namespace kandrel::json {
namespace {

// 0x7f and valid multi-byte sequences are copied raw. The lone 0xFF and the truncated two-byte run
// at the end each become exactly one replacement sequence.
TEST(WriteStringLiteral, EscapesOnlyWhatJsonRequires) {
    struct Case {
        std::string input;
        std::string literal;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"plain / text", R"("plain / text")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {std::string("\0\x01\x1b\x1f", 4), R"("\u0000\u0001\u001b\u001f")"},
        {"\x7f", "\"\x7f\""},
        {"\xC3\xA9\xE2\x80\xA8\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x80\xA8\xF0\x9F\x98\x80\""},
        {"a\xFF"
         "b\xE2\x82",
         "\"a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(write_string_literal(c.input), c.literal) << c.input;
    }
}

// zeta is inserted before alpha, so the expected texts show that insertion order is kept rather
// than sorted. Empty containers and nesting are covered too.
Value sample() {
    Value value = Value::object();
    value["zeta"] = {{"width", 1280u}, {"x", -8}, {"maximized", false}};
    value["alpha"] = Value::array({1.5, 2.0, nullptr, "t\"x"});
    value["empty_object"] = Value::object();
    value["empty_array"] = Value::array();
    value["nested"] = Value::array({Value::array({Value::object()})});
    return value;
}

TEST(WriteJsonPretty, IndentsByTwoAndKeepsMemberOrder) {
    EXPECT_EQ(write_json_pretty(sample()),
              "{\n"
              "  \"zeta\": {\n"
              "    \"width\": 1280,\n"
              "    \"x\": -8,\n"
              "    \"maximized\": false\n"
              "  },\n"
              "  \"alpha\": [\n"
              "    1.5,\n"
              "    2.0,\n"
              "    null,\n"
              "    \"t\\\"x\"\n"
              "  ],\n"
              "  \"empty_object\": {},\n"
              "  \"empty_array\": [],\n"
              "  \"nested\": [\n"
              "    [\n"
              "      {}\n"
              "    ]\n"
              "  ]\n"
              "}");
}

TEST(WriteJson, WritesCompactText) {
    EXPECT_EQ(write_json(sample()),
              "{\"zeta\":{\"width\":1280,\"x\":-8,\"maximized\":false},"
              "\"alpha\":[1.5,2.0,null,\"t\\\"x\"],\"empty_object\":{},\"empty_array\":[],"
              "\"nested\":[[{}]]}");
}

// Infinity has no JSON form and is written as null. A double always shows a fraction or an
// exponent, as in -0.0 and 1e+300. Scalars and empty containers print the same in both forms.
TEST(WriteJson, WritesScalarsAsNlohmannPrintsNumbers) {
    struct Case {
        Value value;
        std::string text;
    };
    const Case cases[] = {
        {Value(), "null"},
        {Value(true), "true"},
        {Value(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {Value(-0.0), "-0.0"},
        {Value(1e300), "1e+300"},
        {Value(0.1), "0.1"},
        {Value(std::numeric_limits<double>::infinity()), "null"},
        {Value("\xC3\xA9"), "\"\xC3\xA9\""},
        {Value(Value::object()), "{}"},
        {Value(Value::array()), "[]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(write_json(c.value), c.text);
        EXPECT_EQ(write_json_pretty(c.value), c.text);
    }
}

// A key holding 0xFF comes out with a replacement sequence instead of failing.
TEST(WriteJson, SurvivesInvalidUtf8AndDeepValues) {
    // nlohmann's own dump would throw on the key.
    Value bad = {{"\xFF", "x"}};
    EXPECT_EQ(write_json(bad), "{\"\xEF\xBF\xBD\":\"x\"}");

    Value bytes = Value::binary({1, 255}, 7);
    EXPECT_EQ(write_json(bytes), bytes.dump());

    // The loop starts at 1, so nest(1) is [] and nest(3) is [[[]]]: depth counts the arrays.
    const auto nest = [](std::size_t depth) {
        Value deep = Value::array();
        for (std::size_t i = 1; i < depth; ++i) {
            Value outer = Value::array();
            outer.push_back(std::move(deep));
            deep = std::move(outer);
        }
        return deep;
    };
    constexpr std::size_t kDepth = 100'000;
    EXPECT_EQ(write_json(nest(kDepth)), std::string(kDepth, '[') + std::string(kDepth, ']'));
    // The pretty form grows with the square of the depth; nlohmann's own (recursive) printer
    // lays out the same text and can check a moderate depth.
    const Value moderate = nest(500);
    EXPECT_EQ(write_json_pretty(moderate), moderate.dump(2));
}

// The pretty text must match dump(2), and both forms must parse back equal.
TEST(WriteJson, ReadsBackToTheSameValue) {
    const Value value = sample();
    EXPECT_EQ(write_json_pretty(value), value.dump(2));
    EXPECT_EQ(read_json(write_json(value)), value);
    EXPECT_EQ(read_json(write_json_pretty(value)), value);
}

}  // namespace
}  // namespace kandrel::json
