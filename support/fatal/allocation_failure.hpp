#pragma once

#include <cstddef>

namespace kandrel::fatal {

// Writes "memory allocation of <bytes> bytes failed" and a line end to standard error, then
// fails fast. Allocates nothing, unwinds nothing, runs no clean-up.
[[noreturn]] void report_allocation_failure(std::size_t bytes) noexcept;

// Ends the process at once through the system's fail-fast facility (Windows:
// RaiseFailFastException; Linux: abort()), with no clean-up and no exit code of ours.
[[noreturn]] void fail_fast() noexcept;

}  // namespace kandrel::fatal
