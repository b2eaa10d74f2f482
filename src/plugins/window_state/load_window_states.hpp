#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "src/platform/services.hpp"
#include "src/plugins/window_state/window_state_table.hpp"

namespace kandrel::window_state {

// The records of a state file's text: one JSON object, only whitespace after it, each member a
// record written as an object with all ten keys (in any order, other keys skipped, none twice)
// or as an array of the ten values in field order. A label given twice keeps its later record.
// Any fault fails the whole text, with the reader's message.
[[nodiscard]] std::expected<WindowStateMap, std::string> parse_window_states(std::string_view text);

// The records of the state file <roaming folder>/<identifier>/<file name>; fails when the folder
// is unknown or the file is missing, unreadable, not a regular file, larger than
// `state_file_limit` or faulty.
[[nodiscard]] std::expected<WindowStateMap, std::string> load_window_states(
    platform::Services& services, std::string_view identifier, std::string_view file_name);

}  // namespace kandrel::window_state
