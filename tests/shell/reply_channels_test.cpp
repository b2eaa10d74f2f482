#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "src/shell/one_shot.hpp"
#include "src/shell/reply_hook.hpp"

namespace kandrel::shell {
namespace {

TEST(OneShot, DeliversTheAnswerOrReportsThatNoneCame) {
    auto [sender, receiver] = make_one_shot<int>();
    std::thread answering{[sender = std::move(sender)]() mutable { sender.send(42); }};
    EXPECT_EQ(receiver.wait(), 42);
    answering.join();

    auto [dropped, waiting] = make_one_shot<int>();
    std::thread dropping{[dropped = std::move(dropped)]() mutable { (void)dropped; }};
    EXPECT_EQ(waiting.wait(), std::nullopt);
    dropping.join();
}

TEST(ReplyHook, OneAnswerLeavesWhateverTheNumberOfThreadsThatTry) {
    std::atomic<int> delivered{0};
    ReplyHook hook{[&delivered](PageCallReply) { ++delivered; }};
    std::atomic<int> winners{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([hook, &winners] {
            if (hook.answer(reply_ok(nullptr))) {
                ++winners;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(winners, 1);
    EXPECT_TRUE(hook.answered());
}

TEST(ReplyHook, RepliesCarryTheirJsonText) {
    PageCallReply answer;
    ReplyHook hook{[&answer](PageCallReply reply) { answer = std::move(reply); }};
    ASSERT_TRUE(hook.answer(reply_error("Command x not found")));
    ASSERT_TRUE(std::holds_alternative<ReplyError>(answer));
    EXPECT_EQ(std::get<ReplyError>(answer).value.dump(), "\"Command x not found\"");
    // Text that is not UTF-8 still gives JSON, with the bad bytes replaced.
    EXPECT_EQ(std::get<ReplyJson>(reply_ok(std::string{"a\xFF"})).json, "\"a\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace kandrel::shell
