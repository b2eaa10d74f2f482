#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/ipc/bridge/channel_plugin.hpp"
#include "src/ipc/bridge/host_events.hpp"
#include "src/ipc/bridge/reply_by_script.hpp"
#include "src/ipc/bridge/send_to_callback.hpp"
#include "src/page_scripts/ipc_names.hpp"
#include "tests/ipc/bridge/bridge_harness.hpp"

namespace kandrel::bridge {
namespace {

using testing::body_text;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::header;
using ::testing::StartsWith;

class Channels : public testing::BridgeHarness {
  protected:
    // Answers a message-road call of `cmd` with `reply` and returns the scripts it posted.
    std::vector<std::string> answer(std::shared_ptr<BridgeState> state, shell::PageCallReply reply,
                                    bool blocked, std::string cmd = "plugin:x|y") {
        const std::size_t before = scripts_seen();
        auto hook = reply_by_script(*app->find_web_view("main"), std::move(state), std::move(cmd),
                                    21, 22, blocked);
        EXPECT_TRUE(hook.answer(std::move(reply)));
        pump_until([&] { return scripts_seen() > before; });
        const auto& all = page().evaluated_scripts();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }

    static std::string object_of(std::size_t bytes) {
        // {"k":"xxx"} is 8 bytes besides the x's.
        return R"({"k":")" + std::string(bytes - 8, 'x') + R"("})";
    }
};

TEST_F(Channels, ObjectRepliesUseChannelsOnlyWhenAllowedAndAtTheirThresholds) {
    run([&] {
        auto state = std::make_shared<BridgeState>();
        const std::string big = object_of(20000);
        auto blocked = answer(state, shell::ReplyJson{big}, true);
        ASSERT_EQ(blocked.size(), 1U);
        EXPECT_THAT(blocked[0], StartsWith("window.__CORVEL_INTERNALS__.runCallback(21, "
                                           "JSON.parse('"));
        auto fetch_reply =
            answer(state, shell::ReplyJson{big}, false, std::string{ipc::kChannelFetchCommand});
        EXPECT_THAT(fetch_reply, ElementsAre(HasSubstr("JSON.parse('")));

        const std::string at_limit = object_of(8191);
        EXPECT_THAT(answer(state, shell::ReplyJson{at_limit}, false),
                    ElementsAre("window.__CORVEL_INTERNALS__.runCallback(21, " + at_limit + ")"));
        auto stored = answer(state, shell::ReplyJson{object_of(8192)}, false);
        EXPECT_THAT(stored, ElementsAre(HasSubstr("'Corvel-Channel-Id': '0'")));
        auto next = answer(state, shell::ReplyJson{big}, false);
        EXPECT_THAT(next, ElementsAre(HasSubstr("'Corvel-Channel-Id': '1'")));

        EXPECT_THAT(answer(state, shell::ReplyJson{"null"}, false),
                    ElementsAre("window.__CORVEL_INTERNALS__.runCallback(21, null)"));
        EXPECT_THAT(answer(state, shell::ReplyJson{"true"}, false),
                    ElementsAre("window.__CORVEL_INTERNALS__.runCallback(21, true)"));
    });
}

TEST_F(Channels, ByteRepliesAreInlineBelow1024AndStoredFrom1024) {
    run([&] {
        auto state = std::make_shared<BridgeState>();
        auto small = answer(state, shell::ReplyBytes{std::vector<std::uint8_t>(1023, 7)}, false);
        EXPECT_THAT(small, ElementsAre(HasSubstr("new Uint8Array([7,7,")));
        auto large = answer(state, shell::ReplyBytes{std::vector<std::uint8_t>(1024, 7)}, false);
        EXPECT_THAT(large, ElementsAre(HasSubstr("'Corvel-Channel-Id': '0'")));
        auto as_array = answer(state, shell::ReplyBytes{{1, 255}}, true);
        EXPECT_THAT(as_array, ElementsAre("window.__CORVEL_INTERNALS__.runCallback(21, [1,255])"));
    });
}

// Two stored bodies get consecutive ids; each is fetched once, as it was stored.
TEST(ChannelPlugin, AStoredBodyIsFetchedOnceAsItWasStored) {
    auto state = std::make_shared<BridgeState>();
    auto plugin = make_channel_plugin(state);
    EXPECT_EQ(state->store.store(ipc::ReplyJson{"[1]"}), 0U);
    EXPECT_EQ(state->store.store(ipc::ReplyBytes{{9, 8}}), 1U);
    auto fetch = [&](std::string command, std::vector<platform::HttpHeader> headers) {
        std::optional<shell::PageCallReply> answered;
        shell::CommandCall call{std::move(command),
                                json::Value(nullptr),
                                std::move(headers),
                                shell::WebViewHandle{nullptr, 0, "main"},
                                std::nullopt,
                                shell::ReplyHook{[&](shell::PageCallReply r) { answered = std::move(r); }}};
        const bool handled = plugin->on_command(call);
        return std::pair{handled, answered};
    };
    auto bytes = fetch("fetch", {{"corvel-channel-id", "1"}});
    ASSERT_TRUE(bytes.first && bytes.second);
    EXPECT_EQ(std::get<shell::ReplyBytes>(*bytes.second).bytes, (std::vector<std::uint8_t>{9, 8}));
    auto json = fetch("fetch", {{"Corvel-Channel-Id", "+0"}});
    ASSERT_TRUE(json.second);
    EXPECT_EQ(std::get<shell::ReplyJson>(*json.second).json, "[1]");
    auto again = fetch("fetch", {{"Corvel-Channel-Id", "0"}});
    ASSERT_TRUE(again.second);
    EXPECT_EQ(std::get<shell::ReplyError>(*again.second).value, "data not found");
    for (const char* bad : {"", "-1", "4294967296", "1 "}) {
        auto refused = fetch("fetch", {{"Corvel-Channel-Id", bad}});
        ASSERT_TRUE(refused.second);
        EXPECT_EQ(std::get<shell::ReplyError>(*refused.second).value, "missing channel id header")
            << bad;
    }
    EXPECT_FALSE(fetch("other", {}).first);
}

TEST_F(Channels, APageChannelStreamsInIndexOrderAndEndsOnce) {
    run([&] {
        auto state = std::make_shared<BridgeState>();
        auto web_view = *app->find_web_view("main");
        EXPECT_EQ(open_page_channel(json::Value("__CHANNEL__:"), web_view, state).error(),
                  "invalid channel ID");
        EXPECT_EQ(open_page_channel(json::Value("chan:1"), web_view, state).error(),
                  "invalid channel string");
        EXPECT_EQ(open_page_channel(json::Value(5), web_view, state).error(),
                  "invalid channel value `5`, expected a string in the `__CHANNEL__:ID` format");
        const std::size_t before = scripts_seen();
        {
            auto channel = open_page_channel(json::Value("__CHANNEL__:+9"), web_view, state);
            ASSERT_TRUE(channel.has_value());
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE((*channel)->send(ipc::ReplyJson{"1"}).has_value());
            }
        }
        pump_until([&] { return scripts_seen() >= before + 4; });
        const auto& all = page().evaluated_scripts();
        std::vector<std::string> sent{all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
        EXPECT_THAT(sent, ElementsAre(HasSubstr("{ message: 1, index: 0 }"),
                                      HasSubstr("{ message: 1, index: 1 }"),
                                      HasSubstr("{ message: 1, index: 2 }"),
                                      HasSubstr("runCallback(9, { end: true, index: 3 })")));
    });
}

}  // namespace
}  // namespace kandrel::bridge

namespace kandrel::bridge {
namespace {

// Only a listener of the closing window itself keeps it open.
TEST(CloseListeners, OnlyAListenerOfThisWindowCounts) {
    BridgeState state;
    const std::string close = "corvel://close-requested";
    EXPECT_FALSE(window_has_listener(state, "main", "main", close));
    (void)state.listeners.add("main", "corvel://destroyed", {ipc::EventTargetKind::Any, ""});
    (void)state.listeners.add("other", close, {ipc::EventTargetKind::Any, ""});
    (void)state.listeners.add("main", close, {ipc::EventTargetKind::Window, "other"});
    EXPECT_FALSE(window_has_listener(state, "main", "main", close));
    (void)state.listeners.add("main", close, {ipc::EventTargetKind::Window, "main"});
    EXPECT_TRUE(window_has_listener(state, "main", "main", close));
    state.listeners.remove_web_view("main");
    EXPECT_FALSE(window_has_listener(state, "main", "main", close));
}

}  // namespace
}  // namespace kandrel::bridge
