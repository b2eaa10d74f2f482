#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/ipc/bridge/channel_plugin.hpp"
#include "src/ipc/bridge/handle_page_call.hpp"
#include "src/ipc/bridge/ipc_handlers.hpp"
#include "tests/ipc/bridge/bridge_harness.hpp"

namespace kandrel::bridge {
namespace {

using testing::body_text;
using ::testing::HasSubstr;
using testing::header;
using ::testing::Not;

class ProtocolRoad : public testing::BridgeHarness {};

TEST_F(ProtocolRoad, MinimiseFromTheFrontendIsAnsweredNullAndMinimisesMain) {
    run([&] {
        auto response = send(call("plugin%3Awindow%7Cminimize"));
        ASSERT_TRUE(response.has_value());
        EXPECT_EQ(response->status, 200);
        EXPECT_EQ(body_text(*response), "null");
        EXPECT_EQ(header(*response, "Content-Type"), "application/json");
        EXPECT_EQ(header(*response, "Corvel-Response"), "ok");
        EXPECT_EQ(header(*response, "Access-Control-Allow-Origin"), "*");
        EXPECT_EQ(header(*response, "Access-Control-Expose-Headers"), "Corvel-Response");
        pump_until([&] { return page().fake_window().state().minimized; });
        EXPECT_TRUE(page().fake_window().state().minimized);
        EXPECT_THAT(body_text(*response), Not(HasSubstr(key)));
    });
}

TEST_F(ProtocolRoad, AWrongKeyIsNeverAnsweredAndWritesOneLineWithoutTheExpectedKey) {
    run([&] {
        auto request = call("plugin:window|minimize");
        std::string wrong = key;
        wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
        request.headers[1].value = wrong;
        ::testing::internal::CaptureStderr();
        auto slot = page().send_request("ipc", std::move(request));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        pump();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(slot->answered());
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_THAT(err, HasSubstr("__CORVEL_INVOKE_KEY__"));
        EXPECT_THAT(err, HasSubstr('"' + wrong + '"'));
        EXPECT_THAT(err, Not(HasSubstr(key)));
        EXPECT_FALSE(page().fake_window().state().minimized);
        EXPECT_TRUE(page().fake_window().requests().empty());
    });
}

TEST_F(ProtocolRoad, MethodsOtherThanPostAreAnsweredFromTheMethodAlone) {
    run([&] {
        auto options = call("plugin:window|minimize");
        options.method = "OPTIONS";
        auto preflight = send(std::move(options));
        ASSERT_TRUE(preflight.has_value());
        EXPECT_EQ(preflight->status, 200);
        EXPECT_TRUE(preflight->body.empty());
        EXPECT_EQ(header(*preflight, "Access-Control-Allow-Headers"), "*");
        EXPECT_EQ(header(*preflight, "Access-Control-Allow-Origin"), "*");
        EXPECT_EQ(header(*preflight, "Access-Control-Expose-Headers"), "Corvel-Response");

        auto get = call("plugin:window|minimize");
        get.method = "GET";
        auto refused = send(std::move(get));
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->status, 405);
        EXPECT_EQ(body_text(*refused), "only POST and OPTIONS are allowed");
        EXPECT_TRUE(page().fake_window().requests().empty());
    });
}

// Each malformed request gets its text, in the order of the checks, and changes nothing.
TEST_F(ProtocolRoad, MalformedRequestsAreRefusedAtTheFirstFailingCheck) {
    struct Case {
        std::vector<std::string> drop;
        std::vector<std::pair<std::string, std::string>> set;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"Corvel-Invoke-Key", "Origin"}, {}, "missing Corvel-Invoke-Key header"},
        {{"Origin"}, {}, "missing Origin header"},
        {{}, {{"Origin", "null"}}, "Origin header is not a valid URL"},
        {{},
         {{"Corvel-Callback", "4294967296"}},
         "Corvel callback header value must be a numeric string"},
        {{}, {{"Corvel-Callback", "-1"}}, "Corvel callback header value must be a numeric string"},
        {{"Corvel-Error"}, {}, "missing Corvel-Error header"},
        {{},
         {{"Content-Type", "application/json; charset=utf-8"}},
         "content type application/json;charset=utf-8 is not implemented"},
    };
    run([&] {
        for (const Case& c : cases) {
            auto request = call("plugin:window|minimize");
            std::erase_if(request.headers, [&](const platform::HttpHeader& h) {
                return std::find(c.drop.begin(), c.drop.end(), h.name) != c.drop.end();
            });
            for (const auto& [name, value] : c.set) {
                for (auto& h : request.headers) {
                    if (h.name == name) {
                        h.value = value;
                    }
                }
            }
            auto response = send(std::move(request));
            ASSERT_TRUE(response.has_value());
            EXPECT_EQ(response->status, 500);
            EXPECT_EQ(header(*response, "Content-Type"), "text/plain");
            EXPECT_EQ(header(*response, "Corvel-Response"), "<none>");
            EXPECT_EQ(header(*response, "Access-Control-Allow-Origin"), "*");
            if (c.expected.starts_with("content type")) {
                EXPECT_THAT(body_text(*response), HasSubstr("is not implemented"));
            } else {
                EXPECT_EQ(body_text(*response), c.expected);
            }
        }
        pump();
        EXPECT_TRUE(page().fake_window().requests().empty());
    });
}

// Refusals and dispatch failures are error replies carrying the text as a JSON string.
TEST_F(ProtocolRoad, RefusalsNameTheCommandAsTheRulesSay) {
    struct Case {
        std::string path;
        std::string origin;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"plugin:window", testing::kFrontend, R"("Command plugin:window not allowed by ACL")"},
        {"plugin:window|minimize|more", testing::kFrontend,
         R"("Command plugin:window|minimize|more not allowed by ACL")"},
        {"plugin:window|maximize", testing::kFrontend,
         R"("Command plugin:window|maximize not allowed by ACL")"},
        {"plugin:window|internal_toggle_maximize", testing::kFrontend,
         R"("Command plugin:window|internal_toggle_maximize not allowed by ACL")"},
        {"plugin:__CORVEL_CHANNEL__|other", testing::kFrontend,
         R"("Command plugin:__CORVEL_CHANNEL__|other not allowed by ACL")"},
        {"greet", testing::kFrontend, R"("Command greet not found")"},
        {"greet", "https://elsewhere.example", R"("Command greet not allowed by ACL")"},
        {"plugin:window|minimize", "https://app.quellmark.example:8443",
         R"("Command plugin:window|minimize not allowed by ACL")"},
        {"plugin:window|minimize", "http://app.quellmark.example",
         R"("Command plugin:window|minimize not allowed by ACL")"},
        {"plugin:window|minimize", "http://other.quellmark.example",
         R"("Command plugin:window|minimize not allowed by ACL")"},
    };
    run([&] {
        for (const Case& c : cases) {
            auto response = send(call(c.path, c.origin));
            ASSERT_TRUE(response.has_value()) << c.path;
            EXPECT_EQ(response->status, 200) << c.path;
            EXPECT_EQ(header(*response, "Corvel-Response"), "error") << c.path;
            EXPECT_EQ(body_text(*response), c.expected) << c.path << " from " << c.origin;
        }
        pump();
        EXPECT_TRUE(page().fake_window().requests().empty());
    });
}

// Pages that may call the window commands, one per origin class and grant.
TEST_F(ProtocolRoad, EachGrantAdmitsItsPagesAndTheCallReachesTheWindow) {
    const std::vector<std::string> origins = {
        "https://app.quellmark.example",         // the frontend: local, grant 1
        "https://app.quellmark.example:443",     // default port written out
        "http://corvel.localhost:8080",          // the protocol host, any port
        "https://corvel.localhost",              //
        "https://app.quellmark.example.",        // not the frontend host: remote, refused
        "https://quellmark.example/any?path#x",  // the apex host: grant 3
    };
    run([&] {
        std::vector<std::string> answers;
        for (const std::string& origin : origins) {
            auto response = send(call("plugin:window|toggle_maximize", origin));
            ASSERT_TRUE(response.has_value());
            answers.push_back(header(*response, "Corvel-Response"));
        }
        EXPECT_THAT(answers, ::testing::ElementsAre("ok", "ok", "ok", "ok", "error", "ok"));
        pump_until([&] { return page().fake_window().requests().size() >= 5; });
        EXPECT_EQ(page().fake_window().request_names().size(), 5U);
    });
}

TEST_F(ProtocolRoad, BodiesAndPathsAreReadAsTheRulesSay) {
    run([&] {
        // Without a Content-Type the body is bytes, which the window command cannot read.
        auto no_type = call("plugin:window|minimize");
        std::erase_if(no_type.headers,
                      [](const platform::HttpHeader& h) { return h.name == "Content-Type"; });
        auto bytes = send(std::move(no_type));
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(body_text(*bytes),
                  "\"invalid args `label` for command `minimize`: command minimize expected a "
                  "value for key label but the IPC call used a bytes payload\"");
        // Upper-case JSON type with an empty body: the payload {}.
        auto upper = call("plugin:window|is_maximized", testing::kFrontend, "");
        upper.headers[0].value = "APPLICATION/JSON";
        auto empty = send(std::move(upper));
        ASSERT_TRUE(empty.has_value());
        EXPECT_EQ(body_text(*empty), "false");
        // "%zz" stays as it is, and is no command of the plugin.
        auto odd = send(call("plugin%3Awindow%7Cminimize%zz"));
        ASSERT_TRUE(odd.has_value());
        EXPECT_EQ(body_text(*odd), R"("Command plugin:window|minimize%zz not allowed by ACL")");
        auto bad_json = send(call("plugin:window|minimize", testing::kFrontend, "{"));
        ASSERT_TRUE(bad_json.has_value());
        EXPECT_EQ(bad_json->status, 500);
        EXPECT_THAT(body_text(*bad_json), HasSubstr(" at line 1 column "));
    });
}

TEST_F(ProtocolRoad, TheChannelFetchPassesTheGateFromARemotePage) {
    run([&] {
        auto request = call("plugin:__CORVEL_CHANNEL__|fetch", "https://elsewhere.example");
        auto missing = send(request);
        ASSERT_TRUE(missing.has_value());
        EXPECT_EQ(body_text(*missing), R"("missing channel id header")");
        request.headers.push_back({"Corvel-Channel-Id", "7"});
        auto not_found = send(request);
        ASSERT_TRUE(not_found.has_value());
        EXPECT_EQ(body_text(*not_found), R"("data not found")");
        EXPECT_EQ(header(*not_found, "Corvel-Response"), "error");
    });
}

TEST_F(ProtocolRoad, AGoneWebViewIsReportedAndTheGateComesBeforeDispatch) {
    run([&] {
        ASSERT_TRUE(app.has_value());
        platform::HttpResponse gone;
        ipc_protocol_handler(*app, std::make_shared<BridgeState>(), "nobody", call("x"),
                             [&](platform::HttpResponse r) { gone = std::move(r); });
        EXPECT_EQ(gone.status, 500);
        EXPECT_EQ(body_text(gone), "failed to acquire webview reference");

        // No grant names an unknown plugin, so the gate answers before any dispatch.
        ipc::PageCall unknown;
        unknown.cmd = "plugin:nobody|x";
        unknown.url = *url::parse(testing::kFrontend);
        unknown.invoke_key = key;
        unknown.body = json::Value::object();
        std::optional<shell::PageCallReply> answered;
        auto web_view = app->find_web_view("main");
        ASSERT_TRUE(web_view.has_value());
        handle_page_call(
            *app, *std::make_shared<BridgeState>(), unknown, *web_view,
            shell::ReplyHook{[&](shell::PageCallReply r) { answered = std::move(r); }});
        ASSERT_TRUE(answered.has_value());
        EXPECT_EQ(std::get<shell::ReplyError>(*answered).value,
                  "Command plugin:nobody|x not allowed by ACL");
    });
}

// A page that sends wrong keys as fast as it can gets a second's worth of lines, and one that
// counts the rest once that second is over, with the next call of any kind or at the end.
TEST_F(ProtocolRoad, WrongKeyLinesAreBoundedPerSecondAndTheRestCounted) {
    run([&] {
        std::chrono::steady_clock::time_point now{};
        std::vector<std::string> written;
        const auto shared = std::make_shared<BridgeState>(
            [&] { return now; }, [&](std::string_view t) { written.emplace_back(t); });
        BridgeState& state = *shared;
        auto web_view = app->find_web_view("main");
        ASSERT_TRUE(web_view.has_value());
        const auto call_with = [&](std::string carried) {
            ipc::PageCall call;
            call.cmd = "plugin:nobody|x";
            call.url = *url::parse(testing::kFrontend);
            call.invoke_key = std::move(carried);
            call.body = json::Value::object();
            std::optional<shell::PageCallReply> answered;
            handle_page_call(*app, state, std::move(call), *web_view,
                             shell::ReplyHook{[&](shell::PageCallReply r) { answered = r; }});
            return answered.has_value();
        };
        for (int i = 0; i < 300; ++i) {
            EXPECT_FALSE(call_with("wrong-" + std::to_string(i)));
        }
        ASSERT_EQ(written.size(), ipc::kWrongKeyLinesPerSecond);
        EXPECT_THAT(written.back(), HasSubstr("\"wrong-9\""));
        EXPECT_TRUE(call_with(key));
        EXPECT_EQ(written.size(), ipc::kWrongKeyLinesPerSecond);
        now += std::chrono::seconds(1);
        EXPECT_TRUE(call_with(key));  // answered as before, and brings the count
        ASSERT_EQ(written.size(), ipc::kWrongKeyLinesPerSecond + 1);
        EXPECT_EQ(written.back(), ipc::wrong_key_count_line(290));

        now += std::chrono::seconds(5);
        for (int i = 0; i < 13; ++i) {
            EXPECT_FALSE(call_with("again"));
        }
        make_channel_plugin(shared)->on_app_event(*app, shell::Exit{});
        ASSERT_EQ(written.size(), 2 * ipc::kWrongKeyLinesPerSecond + 2);
        EXPECT_EQ(written.back(), ipc::wrong_key_count_line(3));
        for (const std::string& line : written) {
            EXPECT_THAT(line, Not(HasSubstr(key)));
        }
    });
}

// The check reads the label of the window that hosts the calling web view; once that window has
// gone there is none, and the call is refused rather than judged by the web view's own label.
TEST_F(ProtocolRoad, ACallFromAWebViewWhoseWindowIsGoneIsRefused) {
    run([&] {
        auto web_view = app->find_web_view("main");
        ASSERT_TRUE(web_view.has_value());
        std::string label;
        EXPECT_TRUE(web_view->with_window_label([&](std::string_view l) { label = l; }));
        EXPECT_EQ(label, "main");

        page().fake_window().raise(platform::Destroyed{});
        bool called = false;
        EXPECT_FALSE(web_view->with_window_label([&](std::string_view) { called = true; }));
        EXPECT_FALSE(called);

        ipc::PageCall call;
        call.cmd = "plugin:window|minimize";
        call.url = *url::parse(testing::kFrontend);
        call.invoke_key = key;
        call.body = json::Value::object();
        std::optional<shell::PageCallReply> answered;
        handle_page_call(*app, *std::make_shared<BridgeState>(), std::move(call), *web_view,
                         shell::ReplyHook{[&](shell::PageCallReply r) { answered = r; }});
        ASSERT_TRUE(answered.has_value());
        EXPECT_EQ(std::get<shell::ReplyError>(*answered).value,
                  "Command plugin:window|minimize not allowed by ACL");
    });
}

// The application's own addresses are answered by the shell, from its empty asset table.
TEST_F(ProtocolRoad, TheApplicationsOwnAddressesAreAnsweredNotFound) {
    run([&] {
        const auto& handler = page().spec().app_content;
        ASSERT_TRUE(static_cast<bool>(handler));
        for (const char* address : {"http://corvel.localhost/x", "https://corvel.localhost:9/"}) {
            std::optional<platform::HttpResponse> response;
            handler(platform::HttpRequest{"GET", address, {}, {}},
                    [&](platform::HttpResponse r) { response = std::move(r); });
            ASSERT_TRUE(response.has_value()) << address;
            EXPECT_EQ(response->status, 404);
            EXPECT_EQ(header(*response, "Content-Type"), "text/plain");
            EXPECT_EQ(body_text(*response), "not found");
            EXPECT_EQ(header(*response, "Access-Control-Allow-Origin"), "*");
            EXPECT_EQ(header(*response, "Access-Control-Expose-Headers"), "Corvel-Response");
        }
    });
}

}  // namespace
}  // namespace kandrel::bridge
