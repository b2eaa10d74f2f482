// The benchmarks' count of the blocks each thread asks of operator new: the program's own
// allocation functions, built with their hook (CMake target kandrel_counting_new_delete), tell
// every block to on_allocation() here. A refused request ends the process as in the program.

#include <cstdint>

#include "bench/allocation_count.hpp"
#include "support/fatal/allocation_hook.hpp"

namespace {

thread_local std::uint64_t blocks_asked_on_this_thread = 0;

}  // namespace

void kandrel::fatal::on_allocation() noexcept {
    ++blocks_asked_on_this_thread;
}

namespace kandrel::bench {

std::uint64_t allocations_on_this_thread() noexcept {
    return blocks_asked_on_this_thread;
}

}  // namespace kandrel::bench
