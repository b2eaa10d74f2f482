#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "src/backends/linux/task_queue.hpp"
#include "src/platform/event_loop.hpp"

namespace kandrel::linux_platform {

// The event loop of the Linux build: a task queue served on the thread that created the loop.
// There are no system messages; the browser's pipe reaches the loop as posted tasks.
class LinuxEventLoop final : public platform::EventLoop {
  public:
    LinuxEventLoop();  // the creating thread becomes the loop thread
    ~LinuxEventLoop() override;

    bool post(platform::Task task) override;
    void run(platform::Task started) override;
    void quit() override;
    void close() override;
    [[nodiscard]] bool is_loop_thread() const override;

    // Any thread. The queue, for posters that may outlive the loop.
    [[nodiscard]] std::shared_ptr<TaskQueue> queue() const { return queue_; }
    // Any thread. Runs the task on the loop thread once `delay` has passed.
    bool post_after(Clock::duration delay, platform::Task task);

    // Loop thread. Serves queued tasks until `done` holds, the deadline passes, quit() is
    // called or the loop is closed; returns whether `done` holds. Waits of the web-view layer
    // use it, so that the thread keeps serving everyone else meanwhile.
    bool run_until(const std::function<bool()>& done, Clock::time_point deadline);

    // Loop thread: quit() was called.
    [[nodiscard]] bool quitting() const { return quit_; }

  private:
    std::shared_ptr<TaskQueue> queue_;
    std::thread::id loop_thread_;
    bool quit_{false};
};

}  // namespace kandrel::linux_platform
