#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/plugins/window/label_argument.hpp"
#include "tests/ipc/bridge/bridge_harness.hpp"

namespace kandrel::window_plugin {
namespace {

using bridge::testing::body_text;
using ::testing::ElementsAre;

class WindowCommands : public bridge::testing::BridgeHarness {
  protected:
    std::string answer_of(std::string_view command, std::string body = "{}") {
        auto response = send(call("plugin:window|" + std::string{command},
                                  bridge::testing::kFrontend, std::move(body)));
        return response ? body_text(*response) : "<no answer>";
    }
    void settle() {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pump();
    }
};

// The label argument's forms and what each command is then answered.
TEST_F(WindowCommands, TheLabelArgumentChoosesTheWindowOrIsRefused) {
    struct Case {
        std::string body;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"{}", "null"},
        {"[1]", "null"},
        {"5", "null"},
        {R"({"label":null})", "null"},
        {R"({"label":""})", "null"},
        {R"({"label":"main"})", "null"},
        {R"({"label":"Main"})", R"("window not found")"},
        {R"({"label":"other"})", R"("window not found")"},
        {R"({"label":5})",
         R"("invalid args `label` for command `minimize`: invalid type: integer `5`, expected a string")"},
        {R"({"label":true})",
         R"("invalid args `label` for command `minimize`: invalid type: boolean `true`, expected a string")"},
    };
    run([&] {
        std::size_t minimised = 0;
        for (const Case& c : cases) {
            EXPECT_EQ(answer_of("minimize", c.body), c.expected) << c.body;
            settle();
            if (c.expected == "null") {
                ++minimised;
            }
            EXPECT_EQ(page().fake_window().requests().size(), minimised) << c.body;
        }
    });
}

TEST_F(WindowCommands, ToggleAndIsMaximisedAgree) {
    run([&] {
        EXPECT_EQ(answer_of("is_maximized"), "false");
        EXPECT_EQ(answer_of("toggle_maximize"), "null");
        pump_until([&] { return page().fake_window().state().maximized; });
        EXPECT_EQ(answer_of("is_maximized"), "true");
        EXPECT_EQ(answer_of("toggle_maximize"), "null");
        pump_until([&] { return !page().fake_window().state().maximized; });
        EXPECT_EQ(answer_of("is_maximized"), "false");
        EXPECT_THAT(page().fake_window().request_names(), ElementsAre("maximize", "unmaximize"));
    });
}

TEST_F(WindowCommands, HideAndStartDraggingArePostedRequests) {
    run([&] {
        EXPECT_EQ(answer_of("start_dragging"), "null");
        EXPECT_EQ(answer_of("hide"), "null");
        pump_until([&] { return page().fake_window().requests().size() == 2; });
        EXPECT_THAT(page().fake_window().request_names(), ElementsAre("start_dragging", "hide"));
        EXPECT_FALSE(page().fake_window().state().visible);
        EXPECT_EQ(platform->live_windows(), 1U);
    });
}

TEST_F(WindowCommands, WindowLayerFailuresAreRuntimeErrors) {
    run([&] {
        page().fake_window().fail_with("broken");
        EXPECT_EQ(answer_of("is_maximized"), R"("runtime error: broken")");
        // A toggle whose query fails changes nothing.
        EXPECT_EQ(answer_of("toggle_maximize"), R"("runtime error: broken")");
        pump();
        EXPECT_THAT(page().fake_window().request_names(), ::testing::IsEmpty());
    });
}

TEST_F(WindowCommands, ClosingTheOnlyWindowEndsTheRunWithExitCodeZero) {
    const int code = run([&] {
        EXPECT_EQ(answer_of("close"), "null");
        pump_until([&] { return platform->live_windows() == 0; });
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(platform->live_windows(), 0U);
}

TEST(ReadLabelArgument, ABytesPayloadIsRefusedWithItsReason) {
    auto label = read_label_argument(std::vector<std::uint8_t>{1}, "hide");
    ASSERT_FALSE(label.has_value());
    EXPECT_EQ(label.error(),
              "invalid args `label` for command `hide`: command hide expected a value for key "
              "label but the IPC call used a bytes payload");
}

}  // namespace
}  // namespace kandrel::window_plugin
