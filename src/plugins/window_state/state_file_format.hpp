#pragma once

#include <string>

#include "src/plugins/window_state/window_state_table.hpp"

namespace kandrel::window_state {

// The state file's text: one JSON object from label to record, two spaces of indentation per
// level, the record's keys in field order, no line break at the end; "{}" when empty.
[[nodiscard]] std::string write_state_text(const WindowStateMap& records);

}  // namespace kandrel::window_state
