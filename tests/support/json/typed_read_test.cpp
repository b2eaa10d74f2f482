/*
 * Checks the typed reading layer over parsed JSON. read_document turns text into a document whose
 * root() is a ValueRef that carries source positions. ObjectReader opens an object and hands out
 * its fields, and ValueRef converts one value to a string, integer, double, boolean or array. Each
 * step returns std::expected, so a ReadError passes up unchanged. The cases pin exact messages,
 * which end with a 1-based line and column only when the value came from read_document.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "support/json/document.hpp"
#include "support/json/error_texts.hpp"
#include "support/json/object_reader.hpp"
#include "support/json/read_json.hpp"
#include "support/json/value_ref.hpp"

namespace kandrel::json {
namespace {

// A small record read the way the shell reads its message forms: a required text, an optional
// unsigned 32-bit number, a field with two spellings, unknown keys refused.
struct Record {
    std::string cmd;
    // Left empty both when the key is absent and when its value is null; any other value must fit
    // an unsigned 32-bit number.
    std::optional<std::uint32_t> callback;
    // Filled from userAgent or user-agent. A null here is not skipped as it is for callback, so it
    // fails as a wrong type.
    std::optional<std::string> agent;
};

// Reads the fields in a fixed order and stops at the first failure, so the order decides which
// fault is reported. An object with no cmd reports the missing field even when it also holds an
// unknown key or a bad callback.
std::expected<Record, ReadError> read_record(ValueRef value) {
    auto object = ObjectReader::open(value, "struct Record");
    if (!object) {
        return std::unexpected(object.error());
    }
    Record record;
    auto cmd = object->required_field("cmd");
    if (!cmd) {
        return std::unexpected(cmd.error());
    }
    auto cmd_text = cmd->as_string();
    if (!cmd_text) {
        return std::unexpected(cmd_text.error());
    }
    record.cmd = *cmd_text;
    // The result has two layers: the outer one is an error or success, and the inner optional is
    // empty when the key is absent. The checks below test them in that order.
    auto callback = object->optional_field("callback");
    if (!callback) {
        return std::unexpected(callback.error());
    }
    // An explicit null counts as absent, so {"callback":null} leaves record.callback empty instead
    // of failing as u32.
    if (*callback && !(*callback)->is_null()) {
        // -1 and 4294967296 fail as invalid value because they are out of range. 1.0 and "1" fail
        // as invalid type because a float or a string is never converted to an integer.
        auto number = (*callback)->as_integer<std::uint32_t>();
        if (!number) {
            return std::unexpected(number.error());
        }
        record.callback = *number;
    }
    // Both spellings fill one field. When an object holds both, the later key is reported as a
    // duplicate at its own position, whichever spelling comes first.
    auto agent = object->optional_field({"userAgent", "user-agent"});
    if (!agent) {
        return std::unexpected(agent.error());
    }
    if (*agent) {
        auto text = (*agent)->as_string();
        if (!text) {
            return std::unexpected(text.error());
        }
        record.agent = std::string(*text);
    }
    // Runs last, after every known field has been read. Only userAgent is listed, yet the first
    // test passes with user-agent present, so the alias read above is not refused. The message
    // lists exactly these three names in this order.
    if (auto known = object->reject_unknown({"cmd", "callback", "userAgent"}); !known) {
        return std::unexpected(known.error());
    }
    return record;
}

// Positions come only through this path: read_document records them and root() passes them on. A
// duplicate key is refused by the parser before read_record runs.
std::expected<Record, ReadError> read_record_text(std::string_view text) {
    auto document = read_document(text);
    if (!document) {
        return std::unexpected(document.error());
    }
    return read_record(document->root());
}

TEST(ReadRecord, ReadsFieldsUnderAnySpelling) {
    const auto record = read_record_text(
        "{\"user-agent\": \"UA\", \"cmd\": \"plugin:window|minimize\", \"callback\": 4294967295}");
    ASSERT_TRUE(record.has_value()) << record.error().message();
    EXPECT_EQ(record->cmd, "plugin:window|minimize");
    EXPECT_EQ(record->callback, 4294967295u);
    EXPECT_EQ(record->agent, "UA");

    const auto minimal = read_record_text("{\"cmd\":\"\",\"callback\":null}");
    ASSERT_TRUE(minimal.has_value()) << minimal.error().message();
    EXPECT_EQ(minimal->callback, std::nullopt);
    EXPECT_EQ(minimal->agent, std::nullopt);
}

struct RecordFault {
    std::string text;
    std::string message;
};

class ReadRecordFault : public testing::TestWithParam<RecordFault> {};

TEST_P(ReadRecordFault, PointsAtTheOffendingValueOrKey) {
    const auto record = read_record_text(GetParam().text);
    ASSERT_FALSE(record.has_value()) << record->cmd;
    EXPECT_EQ(record.error().message(), GetParam().message);
}

// Positions point at the last character of the offending token. In {"cmd":5} the 5 is at column 8.
// A missing field points at the object's closing brace, column 14 in {"callback":1}. An unknown or
// duplicate key points at the key's closing quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRecordFault,
    testing::Values(
        RecordFault{"{\"callback\":1}", "missing field `cmd` at line 1 column 14"},
        RecordFault{"{\n}\n", "missing field `cmd` at line 2 column 1"},
        RecordFault{"{\"cmd\":5}",
                    "invalid type: integer `5`, expected a string at line 1 column 8"},
        RecordFault{"{\"cmd\":-5}",
                    "invalid type: integer `-5`, expected a string at line 1 column 9"},
        RecordFault{"{\"cmd\":true}",
                    "invalid type: boolean `true`, expected a string at line 1 column 11"},
        RecordFault{"{\"cmd\":null}", "invalid type: null, expected a string at line 1 column 11"},
        RecordFault{"{\"cmd\":2.50}",
                    "invalid type: floating point `2.5`, expected a string at line 1 column 11"},
        RecordFault{"{\"cmd\":[1,\n2]}",
                    "invalid type: sequence, expected a string at line 2 column 2"},
        RecordFault{"{\"cmd\":{\"a\":{}}}",
                    "invalid type: map, expected a string at line 1 column 15"},
        RecordFault{"{\"cmd\":\"x\",\"callback\":-1}",
                    "invalid value: integer `-1`, expected u32 at line 1 column 24"},
        RecordFault{"{\"cmd\":\"x\",\"callback\":4294967296}",
                    "invalid value: integer `4294967296`, expected u32 at line 1 column 32"},
        RecordFault{"{\"cmd\":\"x\",\"callback\":1.0}",
                    "invalid type: floating point `1.0`, expected u32 at line 1 column 25"},
        RecordFault{"{\"cmd\":\"x\",\"callback\":\"1\"}",
                    "invalid type: string \"1\", expected u32 at line 1 column 25"},
        RecordFault{"{\"cmd\":\"x\",\"extra\":1}",
                    "unknown field `extra`, expected one of `cmd`, `callback`, `userAgent` at "
                    "line 1 column 18"},
        RecordFault{"{\"userAgent\":\"a\",\"cmd\":\"x\",\"user-agent\":\"b\"}",
                    "duplicate field `user-agent` at line 1 column 39"},
        RecordFault{"{\"user-agent\":\"a\",\"cmd\":\"x\",\"userAgent\":\"b\"}",
                    "duplicate field `userAgent` at line 1 column 39"},
        RecordFault{"[1]", "invalid type: sequence, expected struct Record at line 1 column 3"},
        RecordFault{"\"cmd\"",
                    "invalid type: string \"cmd\", expected struct Record at line 1 column 5"},
        // A syntax fault comes from the reader itself, with its own position.
        RecordFault{"{\"cmd\":\"x\",\"cmd\":\"y\"}", "duplicate field `cmd` at line 1 column 16"}));

// Values built in code, or read with read_json, have no source text, so the error's position is
// nullopt and the message has no trailing location.
TEST(ReadRecord, ValuesBuiltInCodeGiveErrorsWithoutPosition) {
    Value payload = {{"cmd", 5}};
    EXPECT_EQ(read_record(payload).error().message(),
              "invalid type: integer `5`, expected a string");
    Value empty = Value::object();
    EXPECT_EQ(read_record(empty).error().message(), "missing field `cmd`");
    Value unknown = {{"cmd", "x"}, {"other", 1}};
    EXPECT_EQ(read_record(unknown).error().message(),
              "unknown field `other`, expected one of `cmd`, `callback`, `userAgent`");
    // read_json keeps no positions either.
    const Value read = *read_json("{\"cmd\": true}");
    EXPECT_EQ(read_record(read).error(),
              (ReadError{"invalid type: boolean `true`, expected a string", std::nullopt}));
}

TEST(DescribeUnexpected, DescribesEveryKindOfValue) {
    struct Case {
        Value value;
        std::string text;
    };
    const Case cases[] = {
        {Value(nullptr), "null"},
        {Value(true), "boolean `true`"},
        {Value(false), "boolean `false`"},
        {Value(5u), "integer `5`"},
        {Value(-5), "integer `-5`"},
        {Value(std::numeric_limits<std::uint64_t>::max()), "integer `18446744073709551615`"},
        {Value(1.5), "floating point `1.5`"},
        {Value(2.0), "floating point `2.0`"},
        {Value(-0.0), "floating point `-0.0`"},
        {Value(0.1), "floating point `0.1`"},
        {Value(123.456), "floating point `123.456`"},
        {Value(1e-7), "floating point `0.0000001`"},
        {Value(1e21), "floating point `1000000000000000000000.0`"},
        {Value(-2.5e-3), "floating point `-0.0025`"},
        {Value("abc"), "string \"abc\""},
        {Value(std::string("q\"b\\s\n\r\t\0\x01\x1b\x7f\xC3\xA9", 14)),
         "string \"q\\\"b\\\\s\\n\\r\\t\\0\\u{1}\\u{1b}\\u{7f}\xC3\xA9\""},
        {Value::array(), "sequence"},
        {Value::object(), "map"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe_unexpected(c.value), c.text) << c.value.dump();
    }
}

// The accepted range follows the requested type, not the stored one: 256 fails as u8 but fits i16.
// fault is the bare text, and message() adds the position when one is known.
TEST(ValueRef, IntegerRangesFollowTheTargetType) {
    const Value big(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(ValueRef(big).as_integer<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(ValueRef(big).as_integer<std::int64_t>().error().fault,
              "invalid value: integer `18446744073709551615`, expected i64");

    const Value low(std::int64_t{-2147483649});
    EXPECT_EQ(ValueRef(low).as_integer<std::int32_t>().error().fault,
              "invalid value: integer `-2147483649`, expected i32");
    const Value min32(std::int64_t{-2147483648});
    EXPECT_EQ(ValueRef(min32).as_integer<std::int32_t>(), std::numeric_limits<std::int32_t>::min());

    const Value byte(256u);
    EXPECT_EQ(ValueRef(byte).as_integer<std::uint8_t>().error().fault,
              "invalid value: integer `256`, expected u8");
    EXPECT_EQ(ValueRef(byte).as_integer<std::int16_t>(), 256);

    // A non-negative value stored as signed (as code may build it) is fine for unsigned types.
    const Value signed_positive(std::int64_t{7});
    EXPECT_EQ(ValueRef(signed_positive).as_integer<std::uint32_t>(), 7u);

    // A whole float is still a float, so 3.0 is refused as i32. as_double takes both floats and
    // integers.
    const Value whole(3.0);
    EXPECT_EQ(ValueRef(whole).as_integer<std::int32_t>().error().fault,
              "invalid type: floating point `3.0`, expected i32");
    EXPECT_EQ(ValueRef(whole).as_double(), 3.0);
    EXPECT_EQ(ValueRef(byte).as_double(), 256.0);
    const Value text("1");
    EXPECT_EQ(ValueRef(text).as_double().error().fault, "invalid type: string \"1\", expected f64");
    EXPECT_EQ(ValueRef(text).as_bool().error().fault,
              "invalid type: string \"1\", expected a boolean");
}

TEST(ValueRef, ArrayElementsCarryTheirPositions) {
    const auto document = read_document("[1,\n  \"x\", [true]]");
    ASSERT_TRUE(document.has_value());
    const auto items = document->root().as_array("a sequence");
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 3u);
    EXPECT_EQ((*items)[0].as_integer<int>(), 1);
    EXPECT_EQ((*items)[1].as_integer<int>().error().message(),
              "invalid type: string \"x\", expected i32 at line 2 column 5");
    EXPECT_EQ((*items)[2].invalid_length("an array of 2").message(),
              "invalid length 1, expected an array of 2 at line 2 column 13");
    const auto inner = (*items)[2].as_array("a sequence");
    EXPECT_EQ((*inner)[0].end(), (Position{2, 12}));
    // A ValueRef made straight from the document's plain value carries no positions.
    EXPECT_EQ(ValueRef(document->value()).as_array("a sequence")->front().end(), std::nullopt);

    const auto not_array = read_document(" {}");
    EXPECT_EQ(not_array->root().as_array("a sequence").error().message(),
              "invalid type: map, expected a sequence at line 1 column 3");
}

TEST(ObjectReader, WalksMembersOfFreeKeyedMaps) {
    // The shape of the window-state file: labels to records.
    const auto document = read_document("{\"main\": {\"w\": 1},\n \"other\": 7}");
    ASSERT_TRUE(document.has_value());
    auto object = ObjectReader::open(document->root(), "a map");
    ASSERT_TRUE(object.has_value());
    ASSERT_EQ(object->size(), 2u);
    EXPECT_EQ(object->key(0), "main");
    EXPECT_EQ(object->key(1), "other");
    EXPECT_EQ(object->value(1).as_string().error().message(),
              "invalid type: integer `7`, expected a string at line 2 column 11");
    EXPECT_EQ(object->key_error(1, "bad label").message(), "bad label at line 2 column 8");

    auto record = ObjectReader::open(object->value(0), "struct State");
    ASSERT_TRUE(record.has_value());
    // A missing field points at the closing brace of the object that lacks it, column 17.
    EXPECT_EQ(record->required_field("h").error().message(),
              "missing field `h` at line 1 column 17");
    EXPECT_EQ(record->required_field("w")->as_integer<std::uint32_t>(), 1u);
    EXPECT_TRUE(record->reject_unknown({"w", "h"}).has_value());
}

// With DuplicateKeys::keep, the parser keeps both members in order and leaves the choice to the
// reader. The label map sees two entries under one key, while required_field still refuses the
// repeated w, pointing at the second w.
TEST(ObjectReader, KeptDuplicatesLetEachLevelDecide) {
    // Repeated labels: the later record wins; a repeated field inside a record is refused.
    const std::string text = "{\"main\": {\"w\": 1}, \"main\": {\"w\": 2, \"w\": 3}}";
    EXPECT_EQ(read_document(text).error().message(), "duplicate field `main` at line 1 column 25");

    const auto document = read_document(text, DuplicateKeys::keep);
    ASSERT_TRUE(document.has_value()) << document.error().message();
    auto labels = ObjectReader::open(document->root(), "a map");
    ASSERT_EQ(labels->size(), 2u);
    EXPECT_EQ(labels->key(0), labels->key(1));
    auto first = ObjectReader::open(labels->value(0), "struct State");
    EXPECT_EQ(first->required_field("w")->as_integer<int>(), 1);
    auto later = ObjectReader::open(labels->value(1), "struct State");
    EXPECT_EQ(later->required_field("w").error().message(),
              "duplicate field `w` at line 1 column 39");
    EXPECT_EQ(read_json(text, DuplicateKeys::keep)->size(), 2u);
}

// There are three phrasings by count: "one of" a list for two or more names, the bare name for
// one, and a fixed text for none.
TEST(UnknownFieldText, NamesTheExpectedFields) {
    const std::array<std::string_view, 2> two = {"a", "b"};
    const std::array<std::string_view, 1> one = {"a"};
    EXPECT_EQ(unknown_field_text("x", two), "unknown field `x`, expected one of `a`, `b`");
    EXPECT_EQ(unknown_field_text("x", one), "unknown field `x`, expected `a`");
    EXPECT_EQ(unknown_field_text("x", {}), "unknown field `x`, there are no fields");
}

TEST(Document, TakeKeepsTheValue) {
    auto document = read_document("{\"payload\": [1, 2]}");
    ASSERT_TRUE(document.has_value());
    Value value = std::move(*document).take();
    EXPECT_EQ(value["payload"], Value({1, 2}));
}

}  // namespace
}  // namespace kandrel::json
