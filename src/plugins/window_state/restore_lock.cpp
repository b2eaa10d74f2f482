#include "src/plugins/window_state/restore_lock.hpp"

namespace kandrel::window_state {

void RestoreLock::lock() {
    std::unique_lock guard{mutex_};
    released_.wait(guard, [this] { return !held_; });
    held_ = true;
}

void RestoreLock::unlock() {
    {
        std::lock_guard guard{mutex_};
        held_ = false;
    }
    released_.notify_one();
}

bool RestoreLock::try_lock() {
    std::lock_guard guard{mutex_};
    if (held_) {
        return false;
    }
    held_ = true;
    return true;
}

}  // namespace kandrel::window_state
