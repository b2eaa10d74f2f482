// The DevTools connection against a stand-in browser on the other end of its socket: what a
// real browser may send, and what a broken one does.

#include "src/backends/chromium/devtools_client.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <thread>

#include "support/json/read_json.hpp"

namespace kandrel::chromium {
namespace {

using namespace std::chrono_literals;

// A socket pair joins the client to a browser end the test drives by hand; messages go both ways
// as JSON texts each ended by a NUL byte.
class DevToolsClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::array<int, 2> ends{-1, -1};
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()), 0);
        browser_ = linux_platform::UniqueFd{ends[1]};
        // The client owns ends[0] and delivers replies and events on loop_; browser_ is read and
        // written straight from the test.
        client_ = DevToolsClient::start(linux_platform::UniqueFd{ends[0]}, loop_);
    }

    // What the browser end reads: one command.
    json::Value read_command() {
        std::string text;
        char c = 0;
        // Reads one byte at a time up to the NUL; on end of file or error it stops with whatever
        // text it has.
        while (::read(browser_.get(), &c, 1) == 1 && c != '\0') {
            text.push_back(c);
        }
        auto value = json::read_json(text);
        EXPECT_TRUE(value.has_value()) << text;
        // A text that does not parse fails the expectation and yields an empty value.
        return value ? *value : json::Value{};
    }

    void write_raw(std::string_view bytes) {
        ASSERT_EQ(::write(browser_.get(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    void write_message(std::string_view text) {
        write_raw(text);
        // The view of length one carries the NUL terminator, which a view built from "\0" alone
        // would drop as empty.
        write_raw(std::string_view{"\0", 1});
    }

    linux_platform::LinuxEventLoop loop_;
    linux_platform::UniqueFd browser_;
    std::shared_ptr<DevToolsClient> client_;
};

TEST_F(DevToolsClientTest, RepliesFindTheirCommandsAndEventsTheirSession) {
    std::vector<std::string> events;
    // Hears only events whose sessionId is S1.
    auto top = client_->subscribe("S1", [&](std::string_view method, const json::Value& params) {
        events.push_back(std::string{method} + params.dump());
    });
    // An empty session hears only events without a sessionId, the browser-level ones.
    auto browser_level = client_->subscribe({}, [&](std::string_view method, const json::Value&) {
        events.push_back("browser:" + std::string{method});
    });
    // The browser end needs its own thread because call blocks this one until the reply or 5 s.
    std::thread browser{[&] {
        const json::Value command = read_command();
        EXPECT_EQ(command["method"], "Page.navigate");
        EXPECT_EQ(command["sessionId"], "S1");
        EXPECT_EQ(command["params"]["url"], "https://app.quellmark.example/");
        write_message(R"({"method":"Page.frameNavigated","sessionId":"S1","params":{"a":1}})");
        // No one subscribed to S2, so this event reaches no handler.
        write_message(R"({"method":"Page.frameNavigated","sessionId":"S2","params":{}})");
        write_message(R"({"method":"Target.targetCreated","params":{}})");
        // The reply echoes the command's id, which is how call finds it; the events written before
        // it are delivered before call returns.
        write_message(R"({"id":)" + command["id"].dump() +
                      R"(,"result":{"frameId":"F"},"sessionId":"S1"})");
    }};
    auto result =
        client_->call("Page.navigate", {{"url", "https://app.quellmark.example/"}}, "S1", 5s);
    browser.join();
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ((*result)["frameId"], "F");
    EXPECT_EQ(events, (std::vector<std::string>{"Page.frameNavigated{\"a\":1}",
                                                "browser:Target.targetCreated"}));
}

TEST_F(DevToolsClientTest, BrokenMessagesAreDroppedAndTheNextOnesStillCount) {
    // Both commands are read before any answer, so both are pending at once.
    std::thread browser{[&] {
        const json::Value first = read_command();
        const json::Value second = read_command();
        // A message that is not JSON is dropped without ending the connection.
        write_message("this is not JSON");
        write_message(R"({"id":)" + first["id"].dump() + R"(,"result":{"text":"\ud800"}})");
        write_message(R"({"id":)" + second["id"].dump() +
                      R"(,"error":{"code":-32000,"message":"No target"}})");
        write_message(R"({"id":999999,"result":{}})");  // answers nothing we asked
    }};
    std::optional<CommandResult> first;
    std::optional<CommandResult> second;
    ASSERT_TRUE(client_->send("A.one", json::Value::object(), {},
                              [&](CommandResult r) { first = std::move(r); }));
    ASSERT_TRUE(client_->send("A.two", json::Value::object(), {},
                              [&](CommandResult r) { second = std::move(r); }));
    // send returns at once and its callbacks run on loop_, so the loop is pumped until both are
    // set.
    ASSERT_TRUE(
        loop_.run_until([&] { return first && second; }, linux_platform::Clock::now() + 5s));
    browser.join();
    ASSERT_TRUE(*first);
    // A lone surrogate of the page's making arrives as U+FFFD.
    EXPECT_EQ((**first)["text"], "\xEF\xBF\xBD");
    ASSERT_FALSE(*second);
    // An error reply fails the command with the error's message text.
    EXPECT_EQ(second->error(), "No target");
}

TEST_F(DevToolsClientTest, AWaitThatGetsNoAnswerEndsInTime) {
    const auto before = linux_platform::Clock::now();
    // Nothing answers, so only the 200 ms bound ends the call.
    auto result = client_->call("Never.answered", json::Value::object(), {}, 200ms);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "no answer from the browser to Never.answered");
    // The bound is loose and only shows the call did not block far past its timeout.
    EXPECT_LT(linux_platform::Clock::now() - before, 2s);
}

TEST_F(DevToolsClientTest, LosingTheBrowserFailsWhatWaitsAndIsReportedOnce) {
    int lost = 0;
    // The handler stays registered while watch lives.
    auto watch = client_->on_lost([&](const std::string&) { ++lost; });
    std::optional<CommandResult> pending;
    ASSERT_TRUE(client_->send("A.one", json::Value::object(), {},
                              [&](CommandResult r) { pending = std::move(r); }));
    (void)read_command();
    browser_.reset();  // the browser dies
    ASSERT_TRUE(
        loop_.run_until([&] { return lost > 0 && pending; }, linux_platform::Clock::now() + 5s));
    // The pending command is failed rather than left without an answer.
    EXPECT_FALSE(*pending);
    EXPECT_FALSE(client_->connected());
    // Once lost, sending is refused and a call fails at once.
    EXPECT_FALSE(client_->send("A.two", json::Value::object()));
    EXPECT_FALSE(client_->call("A.three", json::Value::object(), {}, 1s));
    (void)loop_.run_until([] { return false; }, linux_platform::Clock::now() + 100ms);
    EXPECT_EQ(lost, 1);
}

TEST_F(DevToolsClientTest, AnUnsubscribedHandlerHearsNothingMore) {
    int heard = 0;
    auto subscription =
        client_->subscribe("S", [&](std::string_view, const json::Value&) { ++heard; });
    write_message(R"({"method":"X.y","sessionId":"S","params":{}})");
    ASSERT_TRUE(loop_.run_until([&] { return heard == 1; }, linux_platform::Clock::now() + 5s));
    // Dropping the handle unregisters the handler.
    subscription.reset();
    write_message(R"({"method":"X.y","sessionId":"S","params":{}})");
    (void)loop_.run_until([] { return false; }, linux_platform::Clock::now() + 200ms);
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace kandrel::chromium
