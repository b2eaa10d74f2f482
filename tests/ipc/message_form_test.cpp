#include "src/ipc/message_form.hpp"

#include <gtest/gtest.h>

#include "src/ipc/console_error_script.hpp"
#include "src/ipc/http_headers.hpp"
#include "support/json/write_json.hpp"

namespace kandrel::ipc {
namespace {

constexpr std::string_view kWellFormed =
    R"({"cmd":"plugin:window|close","callback":1,"error":2,)"
    R"("options":{"headers":{"X-A":"1"},"customProtocolIpcBlocked":true},)"
    R"("payload":{"a":[1,2]},"__CORVEL_INVOKE_KEY__":"key"})";

std::string failure(std::string_view text) {
    auto message = parse_message_form(text);
    return message ? std::string("<parsed>") : message.error();
}

TEST(MessageForm, ReadsEveryMember) {
    auto message = parse_message_form(kWellFormed);
    ASSERT_TRUE(message) << message.error();
    EXPECT_EQ(message->cmd, "plugin:window|close");
    EXPECT_EQ(message->callback, 1u);
    EXPECT_EQ(message->error, 2u);
    EXPECT_EQ(message->invoke_key, "key");
    EXPECT_EQ(json::write_json(message->payload), R"({"a":[1,2]})");
    ASSERT_TRUE(message->options);
    EXPECT_TRUE(message->options->custom_protocol_ipc_blocked);
    ASSERT_EQ(message->options->headers.size(), 1u);
    EXPECT_EQ(message->options->headers[0].value, "1");
}

TEST(MessageForm, OptionsMayBeAbsentNullOrPartial) {
    const std::vector<std::pair<std::string, std::optional<bool>>> cases = {
        {R"({"cmd":"c","callback":1,"error":2,"payload":null,"__CORVEL_INVOKE_KEY__":""})",
         std::nullopt},
        {R"({"cmd":"c","callback":1,"error":2,"options":null,"payload":0,"__CORVEL_INVOKE_KEY__":""})",
         std::nullopt},
        {R"({"cmd":"c","callback":1,"error":2,"options":{},"payload":0,"__CORVEL_INVOKE_KEY__":""})",
         false},
        {R"({"cmd":"c","callback":1,"error":2,"options":{"customProtocolIpcBlocked":false,"x":1},)"
         R"("payload":0,"__CORVEL_INVOKE_KEY__":""})",
         false},
    };
    for (const auto& [text, blocked] : cases) {
        auto message = parse_message_form(text);
        ASSERT_TRUE(message) << text << ": " << message.error();
        ASSERT_EQ(message->options.has_value(), blocked.has_value()) << text;
        if (blocked) {
            EXPECT_EQ(message->options->custom_protocol_ipc_blocked, *blocked);
            EXPECT_TRUE(message->options->headers.empty());
        }
    }
}

TEST(MessageForm, ReportsTheReadersMessagesWithLineAndColumn) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        // The page's own form without the key.
        {R"({"cmd":"c","callback":1,"error":2,"options":null,"payload":{}})",
         "missing field `__CORVEL_INVOKE_KEY__` at line 1 column 62"},
        {R"({"callback":1,"error":2,"payload":{},"__CORVEL_INVOKE_KEY__":""})",
         "missing field `cmd` at line 1 column 64"},
        {R"({"cmd":"c","callback":1,"error":2,"__CORVEL_INVOKE_KEY__":""})",
         "missing field `payload` at line 1 column 61"},
        {R"({"cmd":"a","cmd":"b"})", "duplicate field `cmd` at line 1 column 16"},
        // Members are taken in text order: the type error comes before the repeated member.
        {R"({"cmd":"a","callback":"1","cmd":"b"})",
         "invalid type: string \"1\", expected u32 at line 1 column 25"},
        {R"({"cmd":5})", "invalid type: integer `5`, expected a string at line 1 column 8"},
        {R"({"cmd":"c","callback":-1})",
         "invalid value: integer `-1`, expected u32 at line 1 column 24"},
        {R"({"cmd":"c","callback":4294967296})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 32"},
        {R"({"cmd":"c","callback":1.5})",
         "invalid type: floating point `1.5`, expected u32 at line 1 column 25"},
        {R"({"options":{"customProtocolIpcBlocked":1}})",
         "invalid type: integer `1`, expected a boolean at line 1 column 40"},
        {R"({"options":{"headers":{"a":1}}})",
         "invalid type: integer `1`, expected a string at line 1 column 28"},
        {R"({"options":{"headers":[]}})",
         "invalid type: sequence, expected a map at line 1 column 24"},
        {R"({"options":{"headers":{},"headers":{}}})",
         "duplicate field `headers` at line 1 column 34"},
        {R"({"options":7})",
         "invalid type: integer `7`, expected struct Options at line 1 column 12"},
        {"[]", "invalid type: sequence, expected struct Message at line 1 column 2"},
        {"", "EOF while parsing a value at line 1 column 1"},
        {"{\"cmd\":\"c\",\n\"callback\":}", "expected value at line 2 column 12"},
        {R"({"cmd":"c"} x)", "trailing characters at line 1 column 13"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(failure(text), expected) << text;
    }
}

TEST(MessageForm, OtherMembersAreIgnoredAndRepeatedKeysInsideValuesKeepTheLast) {
    const std::string text =
        R"({"extra":1,"extra":{"deep":[]},"cmd":"c","callback":1,"error":2,)"
        R"("options":{"headers":{"X-A":"1","x-a":"2","B":"3"}},)"
        R"("payload":{"k":1,"j":0,"k":{"m":1,"m":2}},"__CORVEL_INVOKE_KEY__":"key"})";
    auto message = parse_message_form(text);
    ASSERT_TRUE(message) << message.error();
    EXPECT_EQ(json::write_json(message->payload), R"({"k":{"m":2},"j":0})");
    ASSERT_EQ(message->options->headers.size(), 2u);
    EXPECT_EQ(find_header(message->options->headers, "x-a")->value, "2");
    EXPECT_EQ(find_header(message->options->headers, "b")->value, "3");
}

TEST(MessageForm, BecomesAPageCallFromTheDocumentAddress) {
    auto message = parse_message_form(kWellFormed);
    ASSERT_TRUE(message);
    auto document = url::parse("https://app.quellmark.example/feed?x=1");
    ASSERT_TRUE(document);
    const MessagePageCall result = to_page_call(std::move(*message), *document);
    EXPECT_TRUE(result.custom_protocol_ipc_blocked);
    EXPECT_EQ(result.call.cmd, "plugin:window|close");
    EXPECT_EQ(result.call.callback, 1u);
    EXPECT_EQ(result.call.error, 2u);
    EXPECT_EQ(result.call.invoke_key, "key");
    EXPECT_EQ(result.call.url, *document);
    EXPECT_EQ(json::write_json(std::get<json::Value>(result.call.body)), R"({"a":[1,2]})");
    EXPECT_EQ(find_header(result.call.headers, "X-A")->value, "1");

    MessageCall bare;
    bare.payload = nullptr;
    const MessagePageCall plain = to_page_call(std::move(bare), *document);
    EXPECT_FALSE(plain.custom_protocol_ipc_blocked);
    EXPECT_TRUE(plain.call.headers.empty());
}

TEST(ConsoleErrorScript, ReportsTheFailureAsAJsonStringLiteral) {
    EXPECT_EQ(
        console_error_script("missing field `__CORVEL_INVOKE_KEY__` at line 1 column 62"),
        R"(console.error("JSON error: missing field `__CORVEL_INVOKE_KEY__` at line 1 column 62"))");
    // A message quoting the page's text stays inside the literal.
    EXPECT_EQ(
        console_error_script("invalid type: string \"\");alert(1);//\n\"</script>"),
        R"(console.error("JSON error: invalid type: string \"\");alert(1);//\n\"</script>"))");
}

TEST(ConsoleErrorScript, TheMessageRoadsFailureReachesTheConsole) {
    const auto message =
        parse_message_form(R"({"cmd":"c","callback":1,"error":2,"options":null,"payload":{}})");
    ASSERT_FALSE(message);
    const std::string script = console_error_script(message.error());
    EXPECT_TRUE(
        script.starts_with("console.error(\"JSON error: missing field `__CORVEL_INVOKE_KEY__`"))
        << script;
}

}  // namespace
}  // namespace kandrel::ipc
