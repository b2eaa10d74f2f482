/*
 * Tests the three single-answer channels that carry a reply across threads. The first is a
 * one-shot pair: its receiver gets the sent value, or an empty optional when the sender is
 * destroyed without sending. The second is a query poster: its continuation fires once, after both
 * the loop's answer or drop and the post's acceptance or refusal are known. The third is a reply
 * hook: of many concurrent answers, it passes only one to its callback. Each test drives the
 * channel from a second thread, so the handoff between threads is exercised as well as the value.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "src/shell/one_shot.hpp"
#include "src/shell/query_continuation.hpp"
#include "src/shell/reply_hook.hpp"

namespace kandrel::shell {
namespace {

TEST(OneShot, DeliversTheAnswerOrReportsThatNoneCame) {
    // make_one_shot returns a sender and a receiver; the sender is moved into the answering
    // thread, so the two sides live on different threads.
    auto [sender, receiver] = make_one_shot<int>();
    std::thread answering{[sender = std::move(sender)]() mutable { sender.send(42); }};
    EXPECT_EQ(receiver.wait(), 42);
    answering.join();

    auto [dropped, waiting] = make_one_shot<int>();
    // The lambda owns the sender and ends without sending, so destroying it is the only signal the
    // receiver gets, and wait returns nullopt.
    std::thread dropping{[dropped = std::move(dropped)]() mutable { (void)dropped; }};
    EXPECT_EQ(waiting.wait(), std::nullopt);
    dropping.join();
}

// A posted query's continuation runs once whichever side finishes last: the loop that answers
// or drops the task, or the poster that learns how the post went.
TEST(QueryContinuation, EveryOrderOfPostAndAnswerGivesOneOutcomeWithItsText) {
    using detail::QueryAnswer;
    using detail::QueryPoster;
    // The expected outcomes are: a refused post gives send_failed, an accepted post that the loop
    // drops gives receive_failed, and an answered post gives the sent 7.
    const WindowResult<int> receive_failed = std::unexpected(WindowError::receive_failed());
    const WindowResult<int> send_failed = std::unexpected(WindowError::send_failed());
    struct Case {
        const char* name;
        bool accepted;
        bool answered;
        bool concurrently;
        WindowResult<int> expected;
    };
    // In the refused case the loop side still receives its QueryAnswer and drops it unanswered,
    // yet the outcome is send_failed, so a refusal takes precedence over a drop.
    const Case cases[] = {
        {"refused", false, false, false, send_failed},
        {"dropped before the poster hears", true, false, false, receive_failed},
        {"dropped while the poster hears", true, false, true, receive_failed},
        {"answered before the poster hears", true, true, false, 7},
        {"answered while the poster hears", true, true, true, 7},
    };
    for (const Case& c : cases) {
        // Concurrent cases repeat 2000 times so the loop thread and posted() finish in varying
        // orders across rounds; the sequential cases have a fixed order and need one round.
        for (int round = 0; round < (c.concurrently ? 2000 : 1); ++round) {
            std::vector<WindowResult<int>> outcomes;
            std::mutex mutex;
            // The continuation appends under a mutex because in concurrent rounds it may run on
            // the loop thread; the size of outcomes then counts how often it fired.
            QueryPoster<int> poster{[&](WindowResult<int> result) {
                std::lock_guard lock{mutex};
                outcomes.push_back(std::move(result));
            }};
            // The QueryAnswer is taken by value, so it is destroyed when the call returns; in the
            // unanswered cases that destruction is the drop.
            auto loop_side = [answered = c.answered](QueryAnswer<int> answer) mutable {
                if (answered) {
                    answer.send(7);
                }
            };
            if (c.concurrently) {
                std::thread loop{loop_side, poster.answer()};
                poster.posted(c.accepted);
                loop.join();
            } else {
                // Here the loop side has finished before posted() is called, so posted() is the
                // last step and has to fire the continuation itself.
                loop_side(poster.answer());
                poster.posted(c.accepted);
            }
            ASSERT_EQ(outcomes.size(), 1U) << c.name;
            EXPECT_EQ(outcomes.front(), c.expected) << c.name;
        }
    }
}

// Each thread captures its own copy of hook, so with one delivery and one winner the copies must
// share one answered state.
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
    // dump() serialises the stored JSON value, so the string comes back wrapped in quotes.
    EXPECT_EQ(std::get<ReplyError>(answer).value.dump(), "\"Command x not found\"");
    // Text that is not UTF-8 still gives JSON, with the bad bytes replaced.
    EXPECT_EQ(std::get<ReplyJson>(reply_ok(std::string{"a\xFF"})).json, "\"a\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace kandrel::shell
