#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "src/plugins/window_state/window_state_table.hpp"
#include "src/shell/app_handle.hpp"
#include "src/shell/command_call.hpp"

namespace kandrel::window_state {

inline constexpr std::string_view save_command = "save_window_state";
inline constexpr std::string_view restore_command = "restore_state";
inline constexpr std::string_view filename_command = "filename";

// "Invalid state flags bits: <bits>"
[[nodiscard]] std::string invalid_flags_text(std::uint32_t bits);
// "Couldn't find window with label: <label>"
[[nodiscard]] std::string window_not_found_text(std::string_view label);

// One page call addressed to the plugin; false, and the call left unanswered, for a command it
// does not have. "filename" is answered at once. "save_window_state" and "restore_state" read
// their arguments ("label" first, then "flags") on a worker thread and then hand the save or
// restore to the event-loop thread, waiting for its outcome there without holding any lock: the
// table lock is only ever taken on the event-loop thread, so the loop's own close-request
// handling can never wait for a worker that waits for the loop.
bool window_state_commands(const shell::AppHandle& app, const std::shared_ptr<WindowStates>& states,
                           shell::CommandCall& call);

}  // namespace kandrel::window_state
