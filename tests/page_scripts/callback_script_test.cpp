#include "src/page_scripts/callback_script.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kandrel::ipc {
namespace {

// A JSON array of exactly `size` bytes: ["xxx..."].
std::string array_of_size(std::size_t size) {
    return "[\"" + std::string(size - 4, 'x') + "\"]";
}

TEST(CallbackScript, SmallValuesAndNonContainersAreWrittenAsTheyAre) {
    EXPECT_EQ(format_callback_script(7, "null"),
              "window.__CORVEL_INTERNALS__.runCallback(7, null)");
    EXPECT_EQ(format_callback_script(4294967295u, R"({"a":"it's"})"),
              R"(window.__CORVEL_INTERNALS__.runCallback(4294967295, {"a":"it's"}))");
    const std::string at_threshold = array_of_size(10240);
    EXPECT_EQ(format_callback_script(1, at_threshold),
              "window.__CORVEL_INTERNALS__.runCallback(1, " + at_threshold + ")");
    // A long string is no object or array.
    const std::string long_string = "\"" + std::string(20000, 'x') + "\"";
    EXPECT_EQ(format_callback_script(1, long_string),
              "window.__CORVEL_INTERNALS__.runCallback(1, " + long_string + ")");
}

TEST(CallbackScript, LargerObjectsAndArraysTravelAsJsonParseOfALiteral) {
    const std::string over = array_of_size(10241);
    EXPECT_EQ(format_callback_script(1, over),
              "window.__CORVEL_INTERNALS__.runCallback(1, JSON.parse('" + over + "'))");

    const std::string object = "{\"k\":\"a\\\\b 'q'" + std::string(10240, ' ') + "\"}";
    EXPECT_EQ(format_callback_script(2, object),
              "window.__CORVEL_INTERNALS__.runCallback(2, JSON.parse('{\"k\":\"a\\\\\\\\b \\'q\\'" +
                  std::string(10240, ' ') + "\"}'))");
}

TEST(CallbackScript, TheJsonParseCallIsNotMadeAtTheCallLimit) {
    // With a small limit standing in for 1,073,741,822 bytes: the call of "[1,'2']" is
    // JSON.parse('[1,\'2\']'), 23 bytes.
    const std::string json = "[1,'2']";
    EXPECT_EQ(json_parse_call(json).size(), 23u);
    EXPECT_EQ(callback_value_form(json, 0, 24), CallbackValueForm::JsonParse);
    EXPECT_EQ(callback_value_form(json, 0, 23), CallbackValueForm::Literal);
    EXPECT_EQ(callback_value_form(json, 7, 1000), CallbackValueForm::Literal);
    EXPECT_EQ(callback_value_form(json, 6, 1000), CallbackValueForm::JsonParse);
    EXPECT_EQ(callback_value_form("", 0, 1000), CallbackValueForm::Literal);
}

TEST(CallbackScript, BytesAreWrittenAsAnArrayOfTheirValues) {
    const std::vector<std::uint8_t> bytes = {0, 1, 127, 128, 255};
    EXPECT_EQ(byte_array_json(bytes), "[0,1,127,128,255]");
    EXPECT_EQ(byte_array_json({}), "[]");
}

}  // namespace
}  // namespace kandrel::ipc
