#include "src/shell/plugin.hpp"

namespace kandrel::shell {

std::expected<void, std::string> Plugin::setup(const AppHandle&) {
    return {};
}

std::optional<std::string> Plugin::page_script() const {
    return std::nullopt;
}

void Plugin::on_window_created(const WindowHandle&) {}

void Plugin::on_window_event(const WindowHandle&, const platform::WindowEvent&) {}

void Plugin::on_app_event(const AppHandle&, const AppEvent&) {}

bool Plugin::on_command(CommandCall&) {
    return false;
}

}  // namespace kandrel::shell
