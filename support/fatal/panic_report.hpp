#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/fatal/source_location.hpp"

namespace kandrel::fatal {

// The fatal-error report: an empty line, then
// "thread '<name>' (<id>) panicked at <file>:<line>:<column>:", then the message and a line end.
[[nodiscard]] std::string format_panic_report(std::string_view thread_name, std::uint64_t thread_id,
                                              std::string_view message, SourceLocation where);

// Writes the report for the calling thread to standard error in one write, so that the reports
// of two threads never interleave. Does not unwind.
void write_panic_report(std::string_view message, SourceLocation where);

}  // namespace kandrel::fatal
