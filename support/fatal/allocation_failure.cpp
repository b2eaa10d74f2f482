/*
 * Reports a failed allocation with a message built without the heap, then ends the process at
 * once.
 */
#include "support/fatal/allocation_failure.hpp"

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "support/fatal/standard_error.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace kandrel::fatal {

void report_allocation_failure(std::size_t bytes) noexcept {
    // Built on the stack: the heap is what just failed.
    constexpr std::string_view head = "memory allocation of ";
    constexpr std::string_view tail = " bytes failed\n";
    // Twenty characters hold any 64-bit size_t in decimal, so to_chars cannot run out of room.
    char text[head.size() + 20 + tail.size()];
    char* end = head.copy(text, head.size()) + text;
    end = std::to_chars(end, text + sizeof text, bytes).ptr;
    end += tail.copy(end, tail.size());
    write_standard_error(std::string_view(text, static_cast<std::size_t>(end - text)));
    fail_fast();
}

void fail_fast() noexcept {
#if defined(_WIN32)
    // On Windows this call does not return; abort ends the process on other systems.
    RaiseFailFastException(nullptr, nullptr, 0);
#endif
    std::abort();
}

}  // namespace kandrel::fatal
