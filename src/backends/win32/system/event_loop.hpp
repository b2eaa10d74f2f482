#pragma once

#include <windows.h>

#include <atomic>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

#include "src/platform/event_loop.hpp"
#include "src/platform/platform_error.hpp"

namespace kandrel::win32 {

// The event loop of the calling thread: GetMessageW, TranslateMessage, DispatchMessageW, with a
// hidden message-only window of its own. Posted tasks wait in a queue; one registered wake-up
// message at a time tells the thread to run them, so a busy poster never floods the system's
// message queue. Tasks also run inside other message loops of the thread (modal dialogs, the
// move loop, waits for the web engine), because those dispatch the wake-up to the hidden window.
class EventLoop final : public platform::EventLoop {
  public:
    // The calling thread becomes the loop thread.
    [[nodiscard]] static platform::PlatformResult<std::unique_ptr<EventLoop>> create();
    ~EventLoop() override;

    bool post(platform::Task task) override;
    void run(platform::Task started) override;
    void quit() override;
    void close() override;
    [[nodiscard]] bool is_loop_thread() const override;

  private:
    EventLoop(DWORD thread_id, UINT wake_message);
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    // Runs the queued tasks one by one until the queue is empty or quit() was called.
    void run_tasks();
    [[nodiscard]] platform::Task take_next();
    // After a task failed half-way through the queue: the tasks left get a wake-up of their own.
    void rearm_wake();

    const DWORD thread_id_;
    const UINT wake_message_;
    HWND window_{nullptr};
    std::atomic<bool> quit_{false};
    // A task that failed inside another loop's dispatch; run() carries it on.
    std::exception_ptr failure_;

    mutable std::mutex mutex_;
    std::deque<platform::Task> queue_;
    bool wake_posted_{false};
    bool closed_{false};
};

}  // namespace kandrel::win32
