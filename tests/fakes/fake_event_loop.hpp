#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

#include "src/platform/event_loop.hpp"

namespace kandrel::fakes {

// An event loop that a test can drive: run() like the real one, or run_pending() to handle
// what is queued now without blocking.
class FakeEventLoop final : public platform::EventLoop {
  public:
    FakeEventLoop();  // the creating thread becomes the loop thread

    bool post(platform::Task task) override;
    void run(platform::Task started) override;
    void quit() override;
    void close() override;
    [[nodiscard]] bool is_loop_thread() const override;

    // Any thread: the system's quit message; run() returns once the current task is done.
    void post_quit_message();
    // Loop thread: runs queued tasks, those they post included, until the queue is empty.
    std::size_t run_pending();
    [[nodiscard]] std::size_t pending() const;
    [[nodiscard]] bool closed() const;
    [[nodiscard]] bool running() const;

  private:
    platform::Task take_next();  // an empty task when the queue is empty

    std::thread::id loop_thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<platform::Task> queue_;
    bool quit_{false};
    bool closed_{false};
    bool running_{false};
};

}  // namespace kandrel::fakes
