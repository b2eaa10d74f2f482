#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "src/platform/event_loop.hpp"

namespace kandrel::linux_platform {

using Clock = std::chrono::steady_clock;

// The queue behind the Linux event loop, shared with everyone who posts to it, so that a post
// from a thread that outlives the loop finds a closed queue rather than a dangling one.
//
// Threading: any thread.
class TaskQueue {
  public:
    // False when the queue is closed; the task is then destroyed unrun, outside the lock.
    bool post(platform::Task task);
    // Queues the task once `delay` has passed (after the tasks queued by then).
    bool post_after(Clock::duration delay, platform::Task task);

    // The next task that is due, waiting until `deadline` at most; empty when none came, when
    // the queue was closed or when the wait was interrupted.
    platform::Task take(Clock::time_point deadline);
    // take() returns at once from now on, until the next call of clear_interrupt().
    void interrupt();
    void clear_interrupt();

    // From now on post() fails; every queued task is destroyed without running.
    void close();
    [[nodiscard]] bool closed() const;

  private:
    // Moves the timers that are due to the queue; the lock is held.
    void release_due_timers(Clock::time_point now);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<platform::Task> tasks_;
    std::multimap<Clock::time_point, platform::Task> timers_;
    bool closed_{false};
    bool interrupted_{false};
};

}  // namespace kandrel::linux_platform
