#pragma once
// How many blocks the calling thread has asked of operator new so far. Only the benchmark
// programs that link counting_new_delete.cpp count; the figure is per thread so that the
// worker pool and the event loop do not blur it.

#include <cstdint>

namespace kandrel::bench {

[[nodiscard]] std::uint64_t allocations_on_this_thread() noexcept;

}  // namespace kandrel::bench
