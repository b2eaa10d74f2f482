#include "src/shell/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

#include "support/fatal/thread_name.hpp"

namespace kandrel::shell {
namespace {

TEST(WorkerPool, RunsTasksOnItsOwnNamedThreads) {
    auto pool = WorkerPool::start("pool", 2);
    ASSERT_TRUE(pool.has_value());
    std::mutex mutex;
    std::set<std::string> names;
    std::atomic<int> done{0};
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(pool->submit([&] {
            std::lock_guard lock{mutex};
            names.emplace(fatal::current_thread_name());
            ++done;
        }));
    }
    while (done < 20) {
        std::this_thread::yield();
    }
    for (const std::string& name : names) {
        EXPECT_TRUE(name == "pool 1" || name == "pool 2") << name;
    }
}

TEST(WorkerPool, ShutdownDropsQueuedTasksUnrunAndRefusesNewOnes) {
    auto pool = WorkerPool::start("pool", 1);
    ASSERT_TRUE(pool.has_value());
    std::promise<void> started;
    std::promise<void> release;
    auto released = release.get_future().share();
    ASSERT_TRUE(pool->submit([&started, released] {
        started.set_value();
        released.wait();
    }));
    started.get_future().wait();
    // Queued behind the blocked task; its destructor shows it was dropped.
    auto dropped = std::make_shared<int>(0);
    std::weak_ptr<int> watch = dropped;
    bool ran = false;
    ASSERT_TRUE(pool->submit([&ran, dropped = std::move(dropped)] { ran = true; }));
    std::thread releaser{[&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release.set_value();
    }};
    pool->shutdown();
    releaser.join();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(pool->submit([] {}));
}

// Right after a task, a worker looks for the next without sleeping for a moment; tasks that
// arrive then, more than the looking workers can take, still wake the sleeping ones, and none
// is lost whether it comes during the look, at its end or long after.
TEST(WorkerPool, TasksArrivingWhileAWorkerLooksForTheNextAreNeitherLostNorQueuedBehindIt) {
    auto pool = WorkerPool::start("pool", 2);
    ASSERT_TRUE(pool.has_value());
    const auto deadline = [] {
        return std::chrono::steady_clock::now() + std::chrono::seconds(10);
    };
    const auto wait_for = [&](const std::atomic<int>& counter, int target) {
        const auto until = deadline();
        while (counter.load() < target && std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
        }
        return counter.load() >= target;
    };
    for (const auto gap : {std::chrono::microseconds{0}, std::chrono::microseconds{3},
                           std::chrono::microseconds{50}, std::chrono::microseconds{2000}}) {
        for (int round = 0; round < 20; ++round) {
            std::atomic<int> done{0};
            ASSERT_TRUE(pool->submit([&done] { ++done; }));
            ASSERT_TRUE(wait_for(done, 1));
            std::this_thread::sleep_for(gap);
            // Two tasks that only finish together: one worker alone cannot run them.
            std::atomic<int> met{0};
            const auto meet = [&] {
                ++met;
                const auto until = deadline();
                while (met.load() < 2 && std::chrono::steady_clock::now() < until) {
                    std::this_thread::yield();
                }
                ++done;
            };
            ASSERT_TRUE(pool->submit(meet));
            ASSERT_TRUE(pool->submit(meet));
            ASSERT_TRUE(wait_for(done, 3)) << "gap " << gap.count() << " µs";
            EXPECT_EQ(met.load(), 2);
        }
    }
}

}  // namespace
}  // namespace kandrel::shell
