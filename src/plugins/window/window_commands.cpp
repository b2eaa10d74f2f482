#include "src/plugins/window/window_commands.hpp"

#include <array>
#include <utility>

#include "src/shell/command_args.hpp"

namespace kandrel::window_plugin {
namespace {

struct NamedCommand {
    std::string_view name;
    WindowCommand command;
};

constexpr std::array<NamedCommand, 6> kCommands{{
    {"close", WindowCommand::close},
    {"hide", WindowCommand::hide},
    {"is_maximized", WindowCommand::is_maximized},
    {"minimize", WindowCommand::minimize},
    {"start_dragging", WindowCommand::start_dragging},
    {"toggle_maximize", WindowCommand::toggle_maximize},
}};

shell::PageCallReply answer(const shell::WindowResult<void>& done) {
    if (!done) {
        return shell::reply_error(shell::runtime_error_text(done.error()));
    }
    return shell::reply_ok(nullptr);
}

}  // namespace

std::optional<WindowCommand> find_window_command(std::string_view name) noexcept {
    for (const NamedCommand& entry : kCommands) {
        if (entry.name == name) {
            return entry.command;
        }
    }
    return std::nullopt;
}

shell::PageCallReply run_window_command(WindowCommand command, const shell::WindowHandle& target) {
    switch (command) {
        case WindowCommand::close:
            return answer(target.close());
        case WindowCommand::hide:
            return answer(target.hide());
        case WindowCommand::minimize:
            return answer(target.minimize());
        case WindowCommand::start_dragging:
            return answer(target.start_dragging());
        case WindowCommand::is_maximized: {
            auto maximized = target.is_maximized();
            if (!maximized) {
                return shell::reply_error(shell::runtime_error_text(maximized.error()));
            }
            return shell::reply_ok(*maximized);
        }
        case WindowCommand::toggle_maximize: {
            auto maximized = target.is_maximized();
            if (!maximized) {
                return shell::reply_error(shell::runtime_error_text(maximized.error()));
            }
            return answer(*maximized ? target.unmaximize() : target.maximize());
        }
    }
    return shell::reply_error("runtime error: unknown window command");
}

}  // namespace kandrel::window_plugin
