#pragma once

#include <cstdint>

namespace kandrel::fatal {

// The system's identifier of the calling thread (Linux gettid, Windows GetCurrentThreadId).
[[nodiscard]] std::uint64_t current_thread_id() noexcept;

}  // namespace kandrel::fatal
