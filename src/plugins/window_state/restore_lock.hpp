#pragma once

#include <condition_variable>
#include <mutex>

namespace kandrel::window_state {

// The lock held while a saved state is applied; it guards no data. Unlike a std::mutex it may be
// tried by the thread that holds it: the requests of a restore raise their move and resize
// events on that same thread, and those events must see it held.
class RestoreLock {
  public:
    void lock();
    void unlock();
    // Takes the lock when it is free, without waiting.
    [[nodiscard]] bool try_lock();

  private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_{false};
};

}  // namespace kandrel::window_state
