/*
 * Serves the plugin's page commands. The "filename" command is answered at once. Save and restore
 * are spawned onto a worker, which parses arguments and looks up the window there. It then posts
 * the actual work to the event loop with on_loop and blocks on a one-shot channel for the outcome.
 * The shared WindowStates is captured by shared_ptr, so each task keeps it alive until it
 * finishes.
 */
#include "src/plugins/window_state/window_state_commands.hpp"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "src/plugins/window_state/restore_window_state.hpp"
#include "src/plugins/window_state/save_window_states.hpp"
#include "src/shell/command_args.hpp"
#include "src/shell/one_shot.hpp"

namespace kandrel::window_state {
namespace {

using Outcome = std::expected<void, std::string>;

// Runs the job on the event-loop thread and waits for its outcome.
Outcome on_loop(const shell::AppHandle& app, std::move_only_function<Outcome()> job) {
    // The sender travels with the job and the receiver stays with this thread.
    auto [sender, receiver] = shell::make_one_shot<Outcome>();
    // On the loop thread itself the job runs at once, and its outcome is sent before the wait
    // begins.
    auto posted = app.run_on_loop(
        [job = std::move(job), reply = std::move(sender)]() mutable { reply.send(job()); });
    if (!posted) {
        return std::unexpected(shell::runtime_error_text(posted.error()));
    }
    // Returns nothing when the sender is dropped without sending.
    std::optional<Outcome> outcome = receiver.wait();
    if (!outcome) {
        // The loop ended with the job still queued.
        return std::unexpected(shell::runtime_error_text(shell::WindowError::receive_failed()));
    }
    return std::move(*outcome);
}

// The flags of the call: the registered ones when the page gives none.
std::expected<StateFlags, std::string> read_flags(const shell::CommandArgs& args,
                                                  StateFlags registered) {
    // A value of the wrong type is an error. An absent value comes back as an empty optional.
    auto bits = args.optional_u32("flags");
    if (!bits) {
        return std::unexpected(std::move(bits.error()));
    }
    if (!*bits) {
        return registered;
    }
    // A bit above the six is rejected. For example, 64 gives the text "Invalid state flags bits:
    // 64". Zero is accepted and stands for no parts at all.
    auto flags = state_flags_from_bits(**bits);
    if (!flags) {
        return std::unexpected(invalid_flags_text(**bits));
    }
    return *flags;
}

Outcome save_command_task(const shell::AppHandle& app, const std::shared_ptr<WindowStates>& states,
                          const shell::CallBody& body) {
    const shell::CommandArgs args{body, save_command};
    auto flags = read_flags(args, states->options.flags);
    if (!flags) {
        return std::unexpected(std::move(flags.error()));
    }
    // The flags are copied into the job, so it depends only on its own captures and the shared
    // states.
    return on_loop(
        app, [app, states, flags = *flags] { return save_window_states(app, *states, flags); });
}

Outcome restore_command_task(const shell::AppHandle& app,
                             const std::shared_ptr<WindowStates>& states,
                             const shell::CallBody& body) {
    const shell::CommandArgs args{body, restore_command};
    auto label = args.required_string("label");
    if (!label) {
        return std::unexpected(std::move(label.error()));
    }
    auto flags = read_flags(args, states->options.flags);
    if (!flags) {
        return std::unexpected(std::move(flags.error()));
    }
    // The window is looked up on the worker, before the loop is involved. An unknown label fails
    // without posting anything.
    auto window = app.find_webview_window(*label);
    if (!window) {
        return std::unexpected(window_not_found_text(*label));
    }
    return on_loop(app, [states, window = std::move(*window), flags = *flags]() -> Outcome {
        // The restore's window error becomes text for the page.
        if (auto restored = restore_window_state(*states, window, flags); !restored) {
            return std::unexpected(shell::runtime_error_text(restored.error()));
        }
        return {};
    });
}

}  // namespace

std::string invalid_flags_text(std::uint32_t bits) {
    return "Invalid state flags bits: " + std::to_string(bits);
}

std::string window_not_found_text(std::string_view label) {
    return "Couldn't find window with label: " + std::string{label};
}

bool window_state_commands(const shell::AppHandle& app, const std::shared_ptr<WindowStates>& states,
                           shell::CommandCall& call) {
    // The configured file name is returned without any worker or loop round-trip.
    if (call.command == filename_command) {
        (void)call.reply.answer(shell::reply_ok(states->options.file_name));
        return true;
    }
    const bool save = call.command == save_command;
    if (!save && call.command != restore_command) {
        return false;
    }
    // The reply hook and body are copied, because the task outlives this call.
    const shell::ReplyHook reply = call.reply;
    const bool spawned = app.spawn([app, states, save, body = call.body, reply] {
        const Outcome outcome =
            save ? save_command_task(app, states, body) : restore_command_task(app, states, body);
        (void)reply.answer(outcome ? shell::reply_ok(nullptr)
                                   : shell::reply_error(outcome.error()));
    });
    if (!spawned) {
        // The workers are gone: the application is ending.
        (void)reply.answer(
            shell::reply_error(shell::runtime_error_text(shell::WindowError::send_failed())));
    }
    // True even when spawning fails, because the call has already been answered with an error.
    return true;
}

}  // namespace kandrel::window_state
