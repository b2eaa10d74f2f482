#pragma once

#include <chrono>

namespace kandrel::shell {

// One processor hint that the thread is busy-waiting: it frees the core's shared resources for
// its sibling and costs far less power than a bare loop.
inline void spin_pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Polls `ready` for at most `budget` and says whether it turned true. Meant for hand-overs
// whose other side usually answers within microseconds, where a sleep and a wake-up cost more
// than the wait; the budget keeps a miss cheap.
template <class Ready>
[[nodiscard]] bool spin_until(Ready&& ready, std::chrono::nanoseconds budget) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + budget;
    for (;;) {
        // The clock is read every few polls: it costs more than a poll.
        for (int poll = 0; poll < 16; ++poll) {
            if (ready()) {
                return true;
            }
            spin_pause();
        }
        if (Clock::now() >= until) {
            return ready();
        }
    }
}

}  // namespace kandrel::shell
