#pragma once
// Carries work from any thread to the event-loop thread for as long as a web view lives: the
// runtime's objects may only be touched on the thread whose apartment made them.

#include <mutex>

#include "src/platform/event_loop.hpp"

namespace kandrel::win32::webview2 {

// Threading: any thread; close() on the event-loop thread.
class LoopPoster {
  public:
    explicit LoopPoster(platform::EventLoop& loop) noexcept : loop_{&loop} {}
    LoopPoster(const LoopPoster&) = delete;
    LoopPoster& operator=(const LoopPoster&) = delete;

    // On the event-loop thread the task runs now; from any other thread it is posted, behind
    // the tasks posted before it. False when the poster is closed or the loop takes no more
    // tasks; the task is then dropped unrun.
    bool run_on_loop(platform::Task task);
    // As run_on_loop, but always queued, on the event-loop thread too: for work that must not
    // run inside the runtime's own call.
    bool run_later(platform::Task task);

    // The web view is going: nothing is run or posted from now on.
    void close() noexcept;

  private:
    std::mutex mutex_;
    platform::EventLoop* loop_;
};

}  // namespace kandrel::win32::webview2
