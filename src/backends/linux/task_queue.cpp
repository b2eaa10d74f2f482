/*
 * Implements the event loop's queue: posts from any thread go to a deque, or, when delayed, to a
 * multimap ordered by due time, and the loop thread calls take for one task at a time. take moves
 * due timers into the deque before looking and otherwise sleeps on the condition variable until
 * the deadline or the earliest timer. close and interrupt both make take return empty, but only
 * close is permanent and discards pending work.
 */
#include "src/backends/linux/task_queue.hpp"

#include <utility>

namespace kandrel::linux_platform {

bool TaskQueue::post(platform::Task task) {
    bool accepted = false;
    {
        std::lock_guard lock{mutex_};
        if (!closed_) {
            tasks_.push_back(std::move(task));
            accepted = true;
        }
    }
    if (!accepted) {
        // Outside the lock: a task's destructor may post again.
        task = nullptr;
        return false;
    }
    // Outside the lock, so that the loop thread does not wake into a held mutex.
    wake_.notify_all();
    return true;
}

bool TaskQueue::post_after(Clock::duration delay, platform::Task task) {
    {
        std::lock_guard lock{mutex_};
        if (!closed_) {
            // A multimap keeps insertion order among equal due times, so timers that fall due
            // together run in the order they were posted.
            timers_.emplace(Clock::now() + delay, std::move(task));
            wake_.notify_all();
            return true;
        }
    }
    task = nullptr;
    return false;
}

void TaskQueue::release_due_timers(Clock::time_point now) {
    // Timers leave in due-time order and go behind the tasks already waiting, so a timer that
    // falls due runs after them.
    while (!timers_.empty() && timers_.begin()->first <= now) {
        tasks_.push_back(std::move(timers_.begin()->second));
        timers_.erase(timers_.begin());
    }
}

platform::Task TaskQueue::take(Clock::time_point deadline) {
    std::unique_lock lock{mutex_};
    for (;;) {
        // Checked first on every wake, so a close or an interrupt ends take even while tasks are
        // still waiting.
        if (closed_ || interrupted_) {
            return {};
        }
        const Clock::time_point now = Clock::now();
        release_due_timers(now);
        if (!tasks_.empty()) {
            platform::Task task = std::move(tasks_.front());
            tasks_.pop_front();
            return task;
        }
        if (now >= deadline) {
            return {};
        }
        // Sleeps until the earlier of the deadline and the first timer, e.g. a deadline 50 ms away
        // and a timer due in 10 ms wake after 10 ms to release it; spurious wakes simply loop
        // again.
        Clock::time_point until = deadline;
        if (!timers_.empty() && timers_.begin()->first < until) {
            until = timers_.begin()->first;
        }
        wake_.wait_until(lock, until);
    }
}

void TaskQueue::interrupt() {
    std::lock_guard lock{mutex_};
    interrupted_ = true;
    wake_.notify_all();
}

void TaskQueue::clear_interrupt() {
    std::lock_guard lock{mutex_};
    interrupted_ = false;
}

void TaskQueue::close() {
    std::deque<platform::Task> tasks;
    std::multimap<Clock::time_point, platform::Task> timers;
    {
        std::lock_guard lock{mutex_};
        closed_ = true;
        // Swapping moves the pending tasks into locals, so they are destroyed after the lock is
        // released, where a task's destructor may call post and find the queue closed.
        tasks.swap(tasks_);
        timers.swap(timers_);
        wake_.notify_all();
    }
    // Destroyed here, outside the lock.
}

bool TaskQueue::closed() const {
    std::lock_guard lock{mutex_};
    return closed_;
}

}  // namespace kandrel::linux_platform
