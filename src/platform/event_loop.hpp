#pragma once

#include <functional>

namespace kandrel::platform {

using Task = std::move_only_function<void()>;

// The event loop of the thread that created it, the event-loop thread.
class EventLoop {
  public:
    EventLoop() = default;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;
    virtual ~EventLoop() = default;

    // Any thread. Queues the task to run on the event-loop thread, after every task posted
    // before it. False when the loop takes no more tasks; the task is then destroyed unrun.
    virtual bool post(Task task) = 0;

    // Event-loop thread, once. Runs `started` first, then tasks and system messages, until
    // quit() is called or the system's quit message arrives; the loop is then closed (see
    // close()). An exception thrown by `started` or by a task leaves run() as it is.
    virtual void run(Task started) = 0;

    // Event-loop thread. run() returns once the current task or message is handled.
    virtual void quit() = 0;

    // Any thread. From now on post() fails; tasks still queued are destroyed without running.
    virtual void close() = 0;

    // Any thread.
    [[nodiscard]] virtual bool is_loop_thread() const = 0;
};

}  // namespace kandrel::platform
