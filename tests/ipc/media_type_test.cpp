#include "src/ipc/media_type.hpp"

#include <gtest/gtest.h>

namespace kandrel::ipc {
namespace {

// Parsing then serializing; "<failure>" when the text is no media type.
std::string round_trip(std::string_view text) {
    const auto parsed = parse_media_type(text);
    return parsed ? serialize_media_type(*parsed) : "<failure>";
}

TEST(MediaType, ParsesAsTheMimeSniffingStandardDoes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"text/html", "text/html"},
        {"TEXT/HTML", "text/html"},
        {" \ttext/html\r\n ", "text/html"},
        {"text/html;charset=UTF-8", "text/html;charset=UTF-8"},
        {"text/html; CHARSET=utf-8", "text/html;charset=utf-8"},
        {"text/html;charset=\"utf-8\"", "text/html;charset=utf-8"},
        {"text/html;x=\"a \\\"b\\\\\"", "text/html;x=\"a \\\"b\\\\\""},
        {"text/html;x=\"unterminated", "text/html;x=unterminated"},
        {"text/html;x=\"a\"junk;y=1", "text/html;x=a;y=1"},
        {"text/html;x=1;x=2", "text/html;x=1"},
        {"text/html;x", "text/html"},
        {"text/html;x=", "text/html"},
        {"text/html;=1", "text/html"},
        {"text/html;x y=1", "text/html"},
        {"text/html;x=\"\"", "text/html;x=\"\""},
        {"text/html ;x=1", "text/html;x=1"},
        {"text/html;;x=1", "text/html;x=1"},
        {"a+b/c.d-e", "a+b/c.d-e"},
        {"text", "<failure>"},
        {"text/", "<failure>"},
        {"/html", "<failure>"},
        {"te xt/html", "<failure>"},
        {"text/ht ml", "<failure>"},
        {"text/html/x", "<failure>"},
        {"(text)/html", "<failure>"},
        {"", "<failure>"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(round_trip(text), expected) << text;
    }
}

TEST(MediaType, EqualityIgnoresCaseButNotParameters) {
    EXPECT_TRUE(is_media_type(*parse_media_type("Application/JSON"), "application", "json"));
    EXPECT_FALSE(
        is_media_type(*parse_media_type("application/json;charset=utf-8"), "application", "json"));
    EXPECT_FALSE(is_media_type(*parse_media_type("application/jsonx"), "application", "json"));
}

}  // namespace
}  // namespace kandrel::ipc
