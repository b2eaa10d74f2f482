#pragma once

#include <string_view>

#include "support/fatal/source_location.hpp"

namespace kandrel::fatal {

// Carries a panicking thread back to its entry (see run_guarded). Deliberately not a
// std::exception, so that ordinary `catch (const std::exception&)` blocks on the way let it pass.
// It holds nothing: the report is already on standard error when it is thrown.
struct PanicUnwind final {};

// Raises a fatal error: writes the report for the calling thread (write_panic_report), then
// unwinds the thread to its entry by throwing PanicUnwind. Every thread entry of the program runs
// under run_guarded, which stops the unwinding; a panic inside a noexcept function or a destructor
// that is already unwinding ends the process through std::terminate.
[[noreturn]] void panic(std::string_view message, SourceLocation where);

}  // namespace kandrel::fatal
