#pragma once

#include "src/plugins/window_state/state_flags.hpp"
#include "src/plugins/window_state/window_state_record.hpp"
#include "src/shell/window_error.hpp"
#include "src/shell/window_handle.hpp"

namespace kandrel::window_state {

// Brings `record` up to date with the window for `flags`. Size and position are taken only from
// a window that is neither maximized nor minimized, and a size only when both sides are above
// zero; `prev_x` and `prev_y` are left alone. A failing query ends it; fields set before it keep
// their new values.
[[nodiscard]] shell::WindowResult<void> update_window_state(const shell::WindowHandle& window,
                                                            WindowStateRecord& record,
                                                            StateFlags flags);

}  // namespace kandrel::window_state
