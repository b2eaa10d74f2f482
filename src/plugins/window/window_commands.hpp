#pragma once
// The six window commands that pages may call.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "src/shell/reply_hook.hpp"
#include "src/shell/window_handle.hpp"

namespace kandrel::window_plugin {

enum class WindowCommand { close, hide, is_maximized, minimize, start_dragging, toggle_maximize };

// The command of that name; none for every other name.
[[nodiscard]] std::optional<WindowCommand> find_window_command(std::string_view name) noexcept;

// Carries the command out on `target` from a worker thread and answers `reply`: requests are
// posted and answered at once; "is_maximized" and "toggle_maximize" go on where the event loop
// answers their query, so that no worker waits for it: the answer, or the change and then the
// answer. Window-layer failures read "runtime error: <text>".
void run_window_command(WindowCommand command, const shell::WindowHandle& target,
                        const shell::ReplyHook& reply);

}  // namespace kandrel::window_plugin
