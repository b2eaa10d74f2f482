#pragma once
// Reading the state file with bounds: only a regular file of at most `state_file_limit` bytes is
// read. It is opened so that a special file at the path (a FIFO, a device) cannot block, and its
// kind and size are checked on the opened file itself, so that nothing swapped in between a
// check and the open is read.

#include <cstddef>
#include <expected>
#include <string>

#include "src/platform/path.hpp"

namespace kandrel::window_state {

// Far above any real table (thousands of windows); a larger file was not written by us.
inline constexpr std::size_t state_file_limit = std::size_t{1} << 20U;

// The whole text of the file, or why it is not read: missing, unreadable, not a regular file or
// larger than the limit.
[[nodiscard]] std::expected<std::string, std::string> read_state_file(const platform::Path& path);

}  // namespace kandrel::window_state
