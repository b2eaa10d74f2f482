#pragma once
// The one argument of the window commands, and the window it names.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "src/shell/app_handle.hpp"
#include "src/shell/command_call.hpp"
#include "src/shell/window_handle.hpp"

namespace kandrel::window_plugin {

// `label` of the payload: a text (the empty one too), or absent for null, a missing member or a
// payload that is not an object. A bytes payload or a label of another type is the whole
// invalid-args text.
[[nodiscard]] std::expected<std::optional<std::string>, std::string> read_label_argument(
    const shell::CallBody& body, std::string_view command);

// The calling window for an absent or empty label, else the window of exactly that label;
// "window not found" when there is none.
[[nodiscard]] std::expected<shell::WindowHandle, std::string> resolve_target_window(
    const shell::AppHandle& app, const shell::WindowHandle& calling,
    const std::optional<std::string>& label);

}  // namespace kandrel::window_plugin
