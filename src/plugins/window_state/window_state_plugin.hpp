#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "src/plugins/window_state/state_flags.hpp"
#include "src/shell/plugin.hpp"

namespace kandrel::window_state {

inline constexpr std::string_view plugin_name = "window-state";

// The plugin "window-state": it reads the state file <roaming folder>/<identifier>/<file_name>
// at set-up, restores every window when it is created and keeps its record current, writes the
// whole table at the exit event, and offers the commands "save_window_state", "restore_state"
// and "filename". `flags` are the ones the exit save, the close-request update and the commands
// use when the page gives none. Failures at set-up, window creation and exit are not reported.
[[nodiscard]] std::unique_ptr<shell::Plugin> make_window_state_plugin(std::string file_name,
                                                                      StateFlags flags);

}  // namespace kandrel::window_state
