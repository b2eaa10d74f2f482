#pragma once

#include <string_view>

namespace kandrel::fatal {

// Writes the whole text to standard error in one write, unbuffered, allocating nothing.
// Windows: WriteFile on the standard-error handle, nothing when the process has none (a GUI
// program started without redirection). Linux: write(2), continued after a partial write.
// A failure is dropped: standard error is the last channel there is to report it on.
void write_standard_error(std::string_view text) noexcept;

}  // namespace kandrel::fatal
