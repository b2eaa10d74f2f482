#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ipc/bridge/bridge_harness.hpp"

namespace kandrel::bridge {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class MessageRoad : public testing::BridgeHarness {};

TEST_F(MessageRoad, ACallIsAnsweredByARunCallbackScript) {
    run([&] {
        auto scripts = post(message("plugin:window|is_maximized"));
        EXPECT_THAT(scripts, ElementsAre("window.__CORVEL_INTERNALS__.runCallback(21, false)"));
        auto refused = post(message("plugin:window|maximize"));
        EXPECT_THAT(refused, ElementsAre("window.__CORVEL_INTERNALS__.runCallback(22, \"Command "
                                         "plugin:window|maximize not allowed by ACL\")"));
        auto remote = post(message("greet"), "https://elsewhere.example/page");
        EXPECT_THAT(remote, ElementsAre(HasSubstr("Command greet not allowed by ACL")));
        auto local = post(message("greet"));
        EXPECT_THAT(local, ElementsAre(HasSubstr("(22, \"Command greet not found\")")));
    });
}

TEST_F(MessageRoad, TextsThatAreNotTheFormAreReportedOnTheConsoleOnly) {
    run([&] {
        const std::string without_key =
            R"({"cmd":"plugin:window|minimize","callback":1,"error":2,"payload":{}})";
        auto scripts = post(without_key);
        ASSERT_EQ(scripts.size(), 1U);
        EXPECT_THAT(scripts[0], StartsWith("console.error(\"JSON error: missing field "
                                           "`__CORVEL_INVOKE_KEY__`"));
        auto malformed = post("{");
        ASSERT_EQ(malformed.size(), 1U);
        EXPECT_THAT(malformed[0], StartsWith("console.error(\"JSON error: "));
        pump();
        EXPECT_TRUE(page().fake_window().requests().empty());
    });
}

TEST_F(MessageRoad, AWrongKeyRunsNoCallbackAndNeverShowsTheExpectedKey) {
    run([&] {
        std::string text = message("plugin:window|minimize");
        // A key that tries to start a second line of its own.
        const std::string wrong = std::string(20, '0') + R"(\nforged line)";
        text.replace(text.find(key), key.size(), wrong);
        ::testing::internal::CaptureStderr();
        auto scripts = post(text, testing::kFrontend, false);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(scripts.empty());
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
        EXPECT_THAT(err, HasSubstr(std::string(20, '0') + R"(\nforged line)"));
        EXPECT_THAT(err, ::testing::Not(HasSubstr(key)));
        EXPECT_FALSE(page().fake_window().state().minimized);
    });
}

}  // namespace
}  // namespace kandrel::bridge
