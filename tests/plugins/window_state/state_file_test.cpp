#include <gtest/gtest.h>

#include <string>

#include "src/plugins/window_state/load_window_states.hpp"
#include "src/plugins/window_state/state_file_format.hpp"

namespace kandrel::window_state {
namespace {

WindowStateRecord sample_record() {
    WindowStateRecord record;
    record.width = 1024;
    record.height = 700;
    record.x = -40;
    record.y = 25;
    record.prev_x = 3;
    record.prev_y = -4;
    record.maximized = true;
    record.visible = false;
    record.decorated = false;
    record.fullscreen = true;
    return record;
}

TEST(StateFileReading, ReadsBothRecordFormsAndSkipsOtherKeys) {
    const auto records = parse_window_states(R"({
        "main": {"fullscreen": true, "decorated": false, "visible": false, "maximized": true,
                 "prev_y": -4, "prev_x": 3, "y": 25, "x": -40, "height": 700, "width": 1024,
                 "theme": "dark"},
        "tool": [1024, 700, -40, 25, 3, -4, true, false, false, true]
    })");
    ASSERT_TRUE(records.has_value()) << records.error();
    EXPECT_EQ(records->size(), 2U);
    EXPECT_EQ(records->at("main"), sample_record());
    EXPECT_EQ(records->at("tool"), sample_record());
}

TEST(StateFileReading, ALabelGivenTwiceKeepsItsLaterRecord) {
    const auto records = parse_window_states(
        R"({"main": [1, 1, 1, 1, 1, 1, false, true, true, false],
            "main": [2, 2, 2, 2, 2, 2, true, true, true, false]})");
    ASSERT_TRUE(records.has_value()) << records.error();
    ASSERT_EQ(records->size(), 1U);
    EXPECT_EQ(records->at("main").width, 2U);
    EXPECT_TRUE(records->at("main").maximized);
}

TEST(StateFileReading, TakesTheExtremesOfEveryRange) {
    const auto records = parse_window_states(
        R"({"main": [4294967295, 0, -2147483648, 2147483647, 0, 0, false, true, true, false]})");
    ASSERT_TRUE(records.has_value()) << records.error();
    EXPECT_EQ(records->at("main").width, 4294967295U);
    EXPECT_EQ(records->at("main").x, -2147483647 - 1);
    EXPECT_EQ(records->at("main").y, 2147483647);
}

TEST(StateFileReading, AnyFaultFailsTheWholeText) {
    const std::string good = R"("ok": [1, 1, 1, 1, 1, 1, false, true, true, false], )";
    const std::string fields =
        R"("width": 1, "height": 1, "x": 1, "y": 1, "prev_x": 1, "prev_y": 1, "maximized": false,
           "visible": true, "decorated": true)";
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"a record without fullscreen", "{" + good + R"("main": {)" + fields + "}}"},
        {"a key given twice",
         "{" + good + R"("main": {)" + fields + R"(, "fullscreen": false, "x": 2}})"},
        {"nine elements", "{" + good + R"("main": [1, 1, 1, 1, 1, 1, false, true, true]})"},
        {"eleven elements",
         "{" + good + R"("main": [1, 1, 1, 1, 1, 1, false, true, true, false, false]})"},
        {"a width of -1", "{" + good + R"("main": [-1, 1, 1, 1, 1, 1, false, true, true, false]})"},
        {"a width of 4294967296",
         "{" + good + R"("main": [4294967296, 1, 1, 1, 1, 1, false, true, true, false]})"},
        {"a fractional width",
         "{" + good + R"("main": [1.0, 1, 1, 1, 1, 1, false, true, true, false]})"},
        {"an x of 2147483648",
         "{" + good + R"("main": [1, 1, 2147483648, 1, 1, 1, false, true, true, false]})"},
        {"a prev_y of -2147483649",
         "{" + good + R"("main": [1, 1, 1, 1, 1, -2147483649, false, true, true, false]})"},
        {"a flag given as 1", "{" + good + R"("main": [1, 1, 1, 1, 1, 1, 1, true, true, false]})"},
        {"a record that is a number", "{" + good + R"("main": 5})"},
        {"a second JSON value after the object", "{" + good.substr(0, good.size() - 2) + "} {}"},
        {"text after the object", "{} x"},
        {"an array at the top", "[]"},
        {"no text at all", ""},
        {"a truncated text", "{" + good.substr(0, 20)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(parse_window_states(c.text).has_value()) << c.what;
    }
}

TEST(StateFileFormat, AnEmptyTableIsTwoBraces) {
    EXPECT_EQ(write_state_text({}), "{}");
}

TEST(StateFileFormat, WritesTheRecordKeysInFieldOrderIndentedByTwoSpaces) {
    EXPECT_EQ(write_state_text({{"main", sample_record()}}),
              "{\n"
              "  \"main\": {\n"
              "    \"width\": 1024,\n"
              "    \"height\": 700,\n"
              "    \"x\": -40,\n"
              "    \"y\": 25,\n"
              "    \"prev_x\": 3,\n"
              "    \"prev_y\": -4,\n"
              "    \"maximized\": true,\n"
              "    \"visible\": false,\n"
              "    \"decorated\": false,\n"
              "    \"fullscreen\": true\n"
              "  }\n"
              "}");
}

TEST(StateFileFormat, SeveralRecordsAreSeparatedAndReadBackUnchanged) {
    WindowStateRecord extreme;
    extreme.width = 4294967295U;
    extreme.x = -2147483647 - 1;
    extreme.prev_y = 2147483647;
    const WindowStateMap records{{"main", sample_record()}, {"tool", extreme}, {"", {}}};
    const std::string text = write_state_text(records);
    EXPECT_NE(text.find("\n  },\n  \""), std::string::npos) << text;
    EXPECT_EQ(text.back(), '}');
    EXPECT_EQ(parse_window_states(text), records);
}

TEST(StateFileFormat, EscapesLabelsAndReadsThemBackUnchanged) {
    const std::string label = "a\"b\\c\nd\te\x01\x1f f\xc3\xa9/";
    const std::string text = write_state_text({{label, {}}});
    EXPECT_NE(text.find(R"("a\"b\\c\nd\te\u0001\u001f f)"
                        "\xc3\xa9"
                        R"(/": {)"),
              std::string::npos)
        << text;
    const auto records = parse_window_states(text);
    ASSERT_TRUE(records.has_value()) << records.error();
    EXPECT_TRUE(records->contains(label));
}

}  // namespace
}  // namespace kandrel::window_state
