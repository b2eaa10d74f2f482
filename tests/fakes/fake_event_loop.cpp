/*
 * Runs posted tasks in order on one thread, either blocking in run() until quit() or
 * post_quit_message(), or draining the queue synchronously with run_pending(). One mutex guards
 * the queue and the flags. Both paths take a task out under the lock and run it after releasing
 * the lock, so a task may post again without deadlocking. After close(), or once run() ends,
 * post() refuses tasks and returns false.
 */
#include "tests/fakes/fake_event_loop.hpp"

#include <utility>

namespace kandrel::fakes {

FakeEventLoop::FakeEventLoop() : loop_thread_{std::this_thread::get_id()} {}

bool FakeEventLoop::post(platform::Task task) {
    {
        std::lock_guard lock{mutex_};
        if (!closed_) {
            queue_.push_back(std::move(task));
            wake_.notify_all();
            return true;
        }
    }
    // Destroyed outside the lock: a task's destructor may post or wake a waiter.
    task = nullptr;
    return false;
}

void FakeEventLoop::run(platform::Task started) {
    {
        std::lock_guard lock{mutex_};
        running_ = true;
    }
    // Clears running_ on every way out of run(), a throwing task included, so running() does not
    // keep reporting a loop that has left.
    struct NotRunning {
        FakeEventLoop& loop;
        ~NotRunning() {
            std::lock_guard lock{loop.mutex_};
            loop.running_ = false;
        }
    } not_running{*this};
    if (started) {
        started();
    }
    for (;;) {
        platform::Task task;
        {
            std::unique_lock lock{mutex_};
            // Quit wins over pending work: tasks still queued when quit_ is set are not run but
            // dropped by the close() below.
            wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
            if (quit_) {
                break;
            }
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
    close();
}

void FakeEventLoop::quit() {
    std::lock_guard lock{mutex_};
    quit_ = true;
    wake_.notify_all();
}

void FakeEventLoop::post_quit_message() {
    quit();
}

void FakeEventLoop::close() {
    std::deque<platform::Task> dropped;
    {
        std::lock_guard lock{mutex_};
        closed_ = true;
        // Swapping empties the queue under the lock; the tasks are destroyed only after the lock
        // is released, for the same reason as in post().
        dropped.swap(queue_);
    }
    dropped.clear();
}

bool FakeEventLoop::is_loop_thread() const {
    return std::this_thread::get_id() == loop_thread_;
}

platform::Task FakeEventLoop::take_next() {
    std::lock_guard lock{mutex_};
    if (queue_.empty()) {
        return {};
    }
    platform::Task task = std::move(queue_.front());
    queue_.pop_front();
    return task;
}

std::size_t FakeEventLoop::run_pending() {
    std::size_t count = 0;
    while (platform::Task task = take_next()) {
        task();
        ++count;
    }
    return count;
}

std::size_t FakeEventLoop::pending() const {
    std::lock_guard lock{mutex_};
    return queue_.size();
}

bool FakeEventLoop::closed() const {
    std::lock_guard lock{mutex_};
    return closed_;
}

bool FakeEventLoop::running() const {
    std::lock_guard lock{mutex_};
    return running_;
}

}  // namespace kandrel::fakes
