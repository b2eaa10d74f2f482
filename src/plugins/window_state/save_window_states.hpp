#pragma once

#include <expected>
#include <string>

#include "src/plugins/window_state/window_state_table.hpp"
#include "src/shell/app_handle.hpp"

namespace kandrel::window_state {

// Brings the record of every open web-view window up to date for `flags`, then writes the whole
// table to the state file, replacing it in one step. Holds the table lock from the update to the
// end of the write. On failure the file is left as it was; the error is the text a command
// answers: "unknown path", a window failure as "runtime error: <text>", a system error as
// "<message> (os error <code>)", or "failed to write whole buffer".
//
// Meant for the event-loop thread: it holds the table lock across its window queries.
[[nodiscard]] std::expected<void, std::string> save_window_states(const shell::AppHandle& app,
                                                                  WindowStates& states,
                                                                  StateFlags flags);

}  // namespace kandrel::window_state
