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

void run_window_command(WindowCommand command, const shell::WindowHandle& target,
                        const shell::ReplyHook& reply) {
    switch (command) {
        case WindowCommand::close:
            reply.answer(answer(target.close()));
            return;
        case WindowCommand::hide:
            reply.answer(answer(target.hide()));
            return;
        case WindowCommand::minimize:
            reply.answer(answer(target.minimize()));
            return;
        case WindowCommand::start_dragging:
            reply.answer(answer(target.start_dragging()));
            return;
        case WindowCommand::is_maximized:
            target.is_maximized_then([reply](shell::WindowResult<bool> maximized) {
                reply.answer(
                    maximized ? shell::reply_ok(*maximized)
                              : shell::reply_error(shell::runtime_error_text(maximized.error())));
            });
            return;
        case WindowCommand::toggle_maximize:
            // The answer arrives on the event-loop thread, where the change is then carried out
            // at once, before any other request to the window.
            target.is_maximized_then([target, reply](shell::WindowResult<bool> maximized) {
                if (!maximized) {
                    reply.answer(shell::reply_error(shell::runtime_error_text(maximized.error())));
                    return;
                }
                reply.answer(answer(*maximized ? target.unmaximize() : target.maximize()));
            });
            return;
    }
    reply.answer(shell::reply_error("runtime error: unknown window command"));
}

}  // namespace kandrel::window_plugin
