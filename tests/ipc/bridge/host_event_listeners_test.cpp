// The event plugin's listen command and the host events it makes reach a page, on the fake
// platform: the permission gate refuses the command to every page of this program, so the tests
// hand it to the plugin as an admitted call would arrive.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ipc/bridge/bridge_harness.hpp"

namespace kandrel::bridge {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class HostEventListeners : public testing::BridgeHarness {
  protected:
    // The answer of an admitted "listen" call from the page of `main`: "ok <json>" or the error.
    std::string listen(json::Value args) {
        std::optional<shell::PageCallReply> answered;
        shell::CommandCall call{"listen",
                                std::move(args),
                                {},
                                *app->find_web_view("main"),
                                std::nullopt,
                                shell::ReplyHook{[&](shell::PageCallReply r) { answered = std::move(r); }}};
        EXPECT_EQ(app->dispatch_plugin_command("event", call), shell::PluginDispatch::handled);
        if (!answered) {
            return "unanswered";
        }
        if (const auto* ok = std::get_if<shell::ReplyJson>(&*answered)) {
            return "ok " + ok->json;
        }
        const auto& error = std::get<shell::ReplyError>(*answered).value;
        return error.is_string() ? error.get<std::string>() : error.dump();
    }
    static json::Value args(std::string event, json::Value target, std::uint32_t handler = 7) {
        return json::Value{
            {"event", std::move(event)}, {"target", std::move(target)}, {"handler", handler}};
    }
    std::vector<std::string> scripts_after(std::size_t before) {
        const auto& all = page().evaluated_scripts();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }
};

TEST_F(HostEventListeners, AListenerOfTheWindowHearsItsEventsWithTheirPayloads) {
    run([&] {
        const json::Value main_window{{"kind", "Window"}, {"label", "main"}};
        const std::string resize = listen(args("corvel://resize", main_window, 7));
        const std::string focus = listen(args("corvel://focus", main_window, 8));
        const std::string other =
            listen(args("corvel://move", {{"kind", "Window"}, {"label", "x"}}));
        ASSERT_THAT(resize, ::testing::StartsWith("ok "));
        ASSERT_THAT(focus, ::testing::StartsWith("ok "));
        ASSERT_NE(resize, focus);
        pump_until([&] { return scripts_seen() >= 3; });
        EXPECT_THAT(page().evaluated_scripts(), Contains(HasSubstr("handlerId: 7")));

        const std::size_t before = scripts_seen();
        platform->window("main")->raise(platform::Resized{{640, 480}});
        platform->window("main")->raise(platform::Focused{true});
        platform->window("main")->raise(platform::Moved{{1, 2}});
        platform->window("main")->raise(platform::Focused{false});
        pump_until([&] { return scripts_seen() >= before + 2; });
        pump();
        const auto sent = scripts_after(before);
        ASSERT_EQ(sent.size(), 2U) << ::testing::PrintToString(sent);
        EXPECT_THAT(
            sent[0],
            HasSubstr(R"({event: 'corvel://resize', payload: {"width":640,"height":480}}, [)" +
                      resize.substr(3) + "]"));
        EXPECT_THAT(sent[1], HasSubstr("{event: 'corvel://focus', payload: null}, [" +
                                       focus.substr(3) + "]"));
    });
}

TEST_F(HostEventListeners, ListenRefusesBadArgumentsAndThePageCannotReachIt) {
    run([&] {
        const json::Value any{{"kind", "Any"}};
        EXPECT_EQ(listen(args("a b", any)),
                  "invalid args `event` for command `listen`: Event name must include only "
                  "alphanumeric characters, `-`, `/`, `:` and `_`.");
        EXPECT_THAT(listen(args("corvel://resize", {{"kind", "Nowhere"}})),
                    HasSubstr("invalid args `target` for command `listen`: unknown variant"));
        EXPECT_THAT(listen(json::Value{{"event", "e"}, {"target", any}}),
                    HasSubstr("missing required key handler"));
        EXPECT_THAT(listen(json::Value{{"event", "e"}, {"target", any}, {"handler", -1}}),
                    HasSubstr("invalid args `handler`"));

        // No grant of the program admits it, on either road.
        const auto refused =
            post(message("plugin:event|listen",
                         R"({"event":"corvel://resize","target":{"kind":"Any"},"handler":3})"));
        EXPECT_THAT(refused, Contains(HasSubstr("Command plugin:event|listen not allowed by ACL")));
        const std::size_t before = scripts_seen();
        platform->window("main")->raise(platform::Resized{{1, 1}});
        pump();
        EXPECT_THAT(scripts_after(before), IsEmpty());
    });
}

}  // namespace
}  // namespace kandrel::bridge
