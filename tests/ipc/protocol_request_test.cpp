#include "src/ipc/protocol_request.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/ipc/http_headers.hpp"
#include "support/json/write_json.hpp"

namespace kandrel::ipc {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// A well-formed call of "plugin:window|minimize" from the frontend page.
platform::HttpRequest well_formed() {
    return {"POST",
            "http://ipc.localhost/plugin%3Awindow%7Cminimize",
            {{"Content-Type", "application/json"},
             {"Corvel-Callback", "12"},
             {"Corvel-Error", "13"},
             {"Corvel-Invoke-Key", "k3y"},
             {"Origin", "https://app.quellmark.example"},
             {"X-Extra", "kept"}},
            bytes("{}")};
}

// Each test spoils one part of the well-formed call.
class ProtocolRequest : public ::testing::Test {
  protected:
    platform::HttpRequest request = well_formed();

    void set(std::string_view name, std::string_view value) {
        set_header(request.headers, name, value);
    }
    void drop(std::string_view name) {
        std::erase_if(request.headers,
                      [name](const auto& h) { return header_name_equals(h.name, name); });
    }
    std::string failure() {
        auto call = parse_protocol_request(request);
        return call ? std::string("<parsed>") : call.error();
    }
};

TEST_F(ProtocolRequest, ReadsEveryPartOfAWellFormedCall) {
    auto call = parse_protocol_request(request);
    ASSERT_TRUE(call) << call.error();
    EXPECT_EQ(call->cmd, "plugin:window|minimize");
    EXPECT_EQ(call->callback, 12u);
    EXPECT_EQ(call->error, 13u);
    EXPECT_EQ(call->invoke_key, "k3y");
    EXPECT_EQ(call->url.href(), "https://app.quellmark.example/");
    ASSERT_TRUE(std::holds_alternative<json::Value>(call->body));
    EXPECT_EQ(json::write_json(std::get<json::Value>(call->body)), "{}");
    EXPECT_EQ(call->headers.size(), request.headers.size());
    EXPECT_NE(find_header(call->headers, "x-extra"), nullptr);

    // The moving form gives the same call.
    auto moved = parse_protocol_request(platform::HttpRequest(request));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->cmd, call->cmd);
    EXPECT_EQ(moved->headers.size(), call->headers.size());
}

TEST_F(ProtocolRequest, HeaderNamesCompareWithoutCase) {
    request.headers = {{"content-type", "application/json"},
                       {"CORVEL-CALLBACK", "1"},
                       {"corvel-error", "2"},
                       {"corvel-invoke-key", "k"},
                       {"ORIGIN", "http://corvel.localhost"}};
    auto call = parse_protocol_request(request);
    ASSERT_TRUE(call) << call.error();
    EXPECT_EQ(call->callback, 1u);
    EXPECT_EQ(call->invoke_key, "k");
}

TEST_F(ProtocolRequest, TheFirstFailureInReadingOrderIsReported) {
    const std::string bad_byte = std::string("a\x01") + "b";
    struct Case {
        std::vector<std::string> dropped;
        std::vector<std::pair<std::string, std::string>> set;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"Corvel-Invoke-Key", "Origin"}, {}, "missing Corvel-Invoke-Key header"},
        {{}, {{"Corvel-Invoke-Key", bad_byte}}, "Corvel invoke key header value must be a string"},
        {{},
         {{"Corvel-Invoke-Key", "\xC3\xA9"}},
         "Corvel invoke key header value must be a string"},
        {{"Origin", "Corvel-Callback"}, {}, "missing Origin header"},
        {{}, {{"Origin", bad_byte}}, "Origin header value must be a string"},
        {{}, {{"Origin", "null"}}, "Origin header is not a valid URL"},
        {{"Corvel-Callback", "Corvel-Error"}, {}, "missing Corvel-Callback header"},
        {{}, {{"Corvel-Callback", bad_byte}}, "Corvel callback header value must be a string"},
        {{},
         {{"Corvel-Callback", "x"}, {"Corvel-Error", "x"}},
         "Corvel callback header value must be a numeric string"},
        {{"Corvel-Error"}, {{"Content-Type", "text/plain"}}, "missing Corvel-Error header"},
        {{}, {{"Corvel-Error", bad_byte}}, "Corvel error header value must be a string"},
        {{}, {{"Corvel-Error", "-1"}}, "Corvel error header value must be a numeric string"},
        // A content type that is no media type fails before the key is looked at; one that is
        // merely not implemented waits for the body.
        {{"Corvel-Invoke-Key"}, {{"Content-Type", "json"}}, "unknown content type"},
        {{"Corvel-Invoke-Key"},
         {{"Content-Type", "text/plain"}},
         "missing Corvel-Invoke-Key header"},
        {{}, {{"Content-Type", "text/plain"}}, "content type text/plain is not implemented"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        request = well_formed();
        for (const auto& name : c.dropped) {
            drop(name);
        }
        for (const auto& [name, value] : c.set) {
            set(name, value);
        }
        EXPECT_EQ(failure(), c.message);
    }
}

TEST_F(ProtocolRequest, CallbackNumbersAreUnsigned32BitDecimals) {
    const std::vector<std::pair<std::string, std::uint32_t>> accepted = {
        {"+5", 5}, {"4294967295", 4294967295u}, {"0", 0}, {"0007", 7}};
    for (const auto& [text, number] : accepted) {
        set("Corvel-Callback", text);
        set("Corvel-Error", text);
        auto call = parse_protocol_request(request);
        ASSERT_TRUE(call) << text << ": " << call.error();
        EXPECT_EQ(call->callback, number);
        EXPECT_EQ(call->error, number);
    }
    for (const std::string text :
         {"", "-1", " 1", "1 ", "1a", "4294967296", "+", "++1", "0x1", "99999999999999999999"}) {
        set("Corvel-Callback", text);
        EXPECT_EQ(failure(), "Corvel callback header value must be a numeric string") << text;
    }
}

TEST_F(ProtocolRequest, TheContentTypeDecidesHowTheBodyIsRead) {
    struct Case {
        std::optional<std::string> content_type;
        std::string body;
        std::string expected;  // "bytes", the JSON written back, or the failure
    };
    const std::vector<Case> cases = {
        {std::nullopt, "{\"a\":1}", "bytes"},
        {"application/octet-stream", "\x01\x02", "bytes"},
        {"Application/Octet-Stream", "", "bytes"},
        {std::string("application/json\x7F"), "not json", "bytes"},  // not text: bytes
        {"APPLICATION/JSON", "[1,2]", "[1,2]"},
        {" application/json ", "true", "true"},
        {"application/json;", "1", "1"},  // a parameter without a value is skipped
        {"application/json", "", "{}"},
        {"application/json", "{\"a\":1,\"a\":2}", "{\"a\":2}"},
        {"application/json", "{\"a\":", "EOF while parsing a value at line 1 column 6"},
        {"application/json", "{\n  \"a\": tru\n}", "expected ident at line 2 column 11"},
        {"application/json; charset=utf-8", "{}",
         "content type application/json;charset=utf-8 is not implemented"},
        {"application/octet-stream; x=\"a b\"", "",
         "content type application/octet-stream;x=\"a b\" is not implemented"},
        {"Text/Plain", "hi", "content type text/plain is not implemented"},
        {"application/", "{}", "unknown content type"},
        {"/json", "{}", "unknown content type"},
        {"application json", "{}", "unknown content type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content_type.value_or("<none>") + " | " + c.body);
        drop("Content-Type");
        if (c.content_type) {
            set("Content-Type", *c.content_type);
        }
        request.body = bytes(c.body);
        auto call = parse_protocol_request(request);
        if (!call) {
            EXPECT_EQ(call.error(), c.expected);
        } else if (const auto* raw = std::get_if<std::vector<std::uint8_t>>(&call->body)) {
            EXPECT_EQ(c.expected, "bytes");
            EXPECT_EQ(*raw, request.body);
        } else {
            EXPECT_EQ(json::write_json(std::get<json::Value>(call->body)), c.expected);
        }
    }
}

TEST_F(ProtocolRequest, TheCommandIsThePercentDecodedPathReadAsUtf8) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://ipc.localhost/plugin%3Awindow%7Cminimize", "plugin:window|minimize"},
        {"http://ipc.localhost/a%zzb", "a%zzb"},
        {"http://ipc.localhost/a%4", "a%4"},
        {"http://ipc.localhost/%4g%41", "%4gA"},
        {"http://ipc.localhost/%", "%"},
        {"http://ipc.localhost/a%FFb",
         "a\xEF\xBF\xBD"
         "b"},
        {"http://ipc.localhost/%E2%82", "\xEF\xBF\xBD"},
        {"http://ipc.localhost/%C3%A9", "\xC3\xA9"},
        {"http://ipc.localhost/cmd?x=%41", "cmd"},
        {"http://ipc.localhost/a%3Fb", "a?b"},
        {"http://ipc.localhost/a/b", "a/b"},
        {"http://ipc.localhost/", ""},
        {"http://ipc.localhost", ""},
        {"http://ipc.localhost?q", ""},
        {"/greet?x", "greet"},
    };
    for (const auto& [address, cmd] : cases) {
        request.url = address;
        auto call = parse_protocol_request(request);
        ASSERT_TRUE(call) << address;
        EXPECT_EQ(call->cmd, cmd) << address;
    }
}

}  // namespace
}  // namespace kandrel::ipc
