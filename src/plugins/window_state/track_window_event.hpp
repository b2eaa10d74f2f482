#pragma once

#include "src/platform/window_event.hpp"
#include "src/plugins/window_state/window_state_table.hpp"
#include "src/shell/window_handle.hpp"

namespace kandrel::window_state {

// Keeps the window's record current, on the event-loop thread, for the registered flags:
// resizes and moves of a window in its normal state, and the whole state at a close request.
// Moves and resizes that arrive while a restore runs are dropped: the restore lock is tried
// without waiting. Failures are not reported.
void track_window_event(WindowStates& states, const shell::WindowHandle& window,
                        const platform::WindowEvent& event);

}  // namespace kandrel::window_state
