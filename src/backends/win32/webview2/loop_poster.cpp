#include "src/backends/win32/webview2/loop_poster.hpp"

#include <utility>

namespace kandrel::win32::webview2 {

bool LoopPoster::run_on_loop(platform::Task task) {
    {
        std::lock_guard lock{mutex_};
        if (loop_ == nullptr) {
            return false;
        }
        if (!loop_->is_loop_thread()) {
            // Under the lock, so that the loop cannot go between the check and the post.
            return loop_->post(std::move(task));
        }
    }
    // On the loop thread nothing closes the poster while the task runs, and the task may
    // post again.
    task();
    return true;
}

bool LoopPoster::run_later(platform::Task task) {
    std::lock_guard lock{mutex_};
    return loop_ != nullptr && loop_->post(std::move(task));
}

void LoopPoster::close() noexcept {
    std::lock_guard lock{mutex_};
    loop_ = nullptr;
}

}  // namespace kandrel::win32::webview2
