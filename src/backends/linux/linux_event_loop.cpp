/*
 * Runs posted tasks on the thread that built the loop, all through one shared TaskQueue that other
 * threads may hold past the loop's end. quit sets a flag and interrupts the queue's wait; close
 * shuts the queue and stops the signal watch. A termination signal arrives on the watch's thread
 * and only posts end_session, so the session-end listeners always run on the loop thread, at most
 * once.
 */
#include "src/backends/linux/linux_event_loop.hpp"

#include <utility>
#include <vector>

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

// `started` runs before any queued task; take waits without a deadline, and an empty task is the
// only way out other than the flag.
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

// Usable from inside a running task: nested waits serve other tasks meanwhile. A take that times
// out returns an empty task, after which the deadline check ends the wait.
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
    if (signals_) {
        signals_->stop();
    }
}

platform::PlatformResult<void> LinuxEventLoop::take_termination_signals() {
    if (signals_) {
        return {};
    }
    // The callback runs on the watch's thread; posting hands end_session to the loop thread. After
    // close the watch is stopped, so nothing is posted for a closed loop.
    auto watch =
        TerminationSignalWatch::start([this](int) { (void)post([this] { end_session(); }); });
    if (!watch) {
        return std::unexpected(std::move(watch.error()));
    }
    signals_ = std::move(*watch);
    return {};
}

std::uint64_t LinuxEventLoop::add_session_end_listener(std::function<void()> listener) {
    // Ids start at 1 and only grow, so a removed id is never handed out again.
    const std::uint64_t id = next_listener_++;
    session_end_listeners_.emplace(id, std::move(listener));
    return id;
}

void LinuxEventLoop::remove_session_end_listener(std::uint64_t id) {
    session_end_listeners_.erase(id);
}

void LinuxEventLoop::end_session() {
    // Only the first call goes on; later signals return here.
    if (std::exchange(session_ending_, true)) {
        return;
    }
    // By id, as a listener may remove others (a window destroyed on the way).
    std::vector<std::uint64_t> ids;
    for (const auto& [id, listener] : session_end_listeners_) {
        ids.push_back(id);
    }
    for (std::uint64_t id : ids) {
        if (auto found = session_end_listeners_.find(id); found != session_end_listeners_.end()) {
            // The callable is copied before the call, so a listener that removes itself or others
            // does not destroy the function being run.
            std::function<void()> listener = found->second;
            listener();
        }
    }
    // Nobody ended the run (no window has its handler yet): it ends as after a quit.
    quit();
}

bool LinuxEventLoop::is_loop_thread() const {
    return std::this_thread::get_id() == loop_thread_;
}

}  // namespace kandrel::linux_platform
