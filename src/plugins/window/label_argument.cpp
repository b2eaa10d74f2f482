#include "src/plugins/window/label_argument.hpp"

#include "src/shell/command_args.hpp"

namespace kandrel::window_plugin {

std::expected<std::optional<std::string>, std::string> read_label_argument(
    const shell::CallBody& body, std::string_view command) {
    return shell::CommandArgs{body, command}.optional_string("label");
}

std::expected<shell::WindowHandle, std::string> resolve_target_window(
    const shell::AppHandle& app, const shell::WindowHandle& calling,
    const std::optional<std::string>& label) {
    if (!label || label->empty()) {
        return calling;
    }
    for (shell::WindowHandle& window : app.webview_windows()) {
        if (window.label() == *label) {
            return window;
        }
    }
    return std::unexpected(std::string{"window not found"});
}

}  // namespace kandrel::window_plugin
