/*
 * Returns the operating system's id for the calling thread, widened to 64 bits on both systems.
 */
#include "support/fatal/thread_id.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kandrel::fatal {

std::uint64_t current_thread_id() noexcept {
#if defined(_WIN32)
    return GetCurrentThreadId();
#else
    return static_cast<std::uint64_t>(gettid());
#endif
}

}  // namespace kandrel::fatal
