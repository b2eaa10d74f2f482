#include "src/backends/linux/linux_event_loop.hpp"

#include <utility>

namespace kandrel::linux_platform {

LinuxEventLoop::LinuxEventLoop()
    : queue_{std::make_shared<TaskQueue>()}, loop_thread_{std::this_thread::get_id()} {}

LinuxEventLoop::~LinuxEventLoop() {
    queue_->close();
}

bool LinuxEventLoop::post(platform::Task task) {
    return queue_->post(std::move(task));
}

bool LinuxEventLoop::post_after(Clock::duration delay, platform::Task task) {
    return queue_->post_after(delay, std::move(task));
}

void LinuxEventLoop::run(platform::Task started) {
    if (started) {
        started();
    }
    while (!quit_) {
        platform::Task task = queue_->take(Clock::time_point::max());
        if (!task) {
            break;  // quit() interrupted the wait, or the loop was closed
        }
        task();
    }
    close();
}

bool LinuxEventLoop::run_until(const std::function<bool()>& done, Clock::time_point deadline) {
    while (!done()) {
        if (quit_ || queue_->closed() || Clock::now() >= deadline) {
            return false;
        }
        if (platform::Task task = queue_->take(deadline)) {
            task();
        }
    }
    return true;
}

void LinuxEventLoop::quit() {
    quit_ = true;
    queue_->interrupt();
}

void LinuxEventLoop::close() {
    queue_->close();
}

bool LinuxEventLoop::is_loop_thread() const {
    return std::this_thread::get_id() == loop_thread_;
}

}  // namespace kandrel::linux_platform
