#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "src/backends/linux/task_queue.hpp"
#include "src/backends/linux/termination_signals.hpp"
#include "src/platform/event_loop.hpp"

namespace kandrel::linux_platform {

// The event loop of the Linux build: a task queue served on the thread that created the loop.
// There are no system messages; the browser's pipe reaches the loop as posted tasks, and so do
// the termination signals once the loop takes them.
//
// The first termination signal ends the session: every session-end listener runs (each window
// raises SessionEnding, on which the shell ends the run and the process), and a loop that is
// still there afterwards quits. Later signals change nothing, so that none cuts the end short.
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

    // Loop thread. The termination signals end the session from now on; they must have been
    // blocked before any thread started (block_termination_signals). Those that came before
    // are taken now.
    platform::PlatformResult<void> take_termination_signals();
    // Loop thread. `listener` runs on the loop thread when the session ends, until it is
    // removed.
    [[nodiscard]] std::uint64_t add_session_end_listener(std::function<void()> listener);
    void remove_session_end_listener(std::uint64_t id);

  private:
    void end_session();

    std::shared_ptr<TaskQueue> queue_;
    std::thread::id loop_thread_;
    bool quit_{false};
    bool session_ending_{false};
    std::uint64_t next_listener_{1};
    std::map<std::uint64_t, std::function<void()>> session_end_listeners_;
    // Stopped when the loop is closed: nothing is posted for a signal after that.
    std::unique_ptr<TerminationSignalWatch> signals_;
};

}  // namespace kandrel::linux_platform
