#include "src/ipc/bridge/event_plugin.hpp"

#include <utility>

#include "src/ipc/bridge/host_events.hpp"
#include "src/ipc/event_name.hpp"
#include "src/shell/command_args.hpp"

namespace kandrel::bridge {

EventPlugin::EventPlugin(std::shared_ptr<BridgeState> state, std::string script)
    : shell::Plugin{shell::PluginName::make("event").value()},
      state_{std::move(state)},
      script_{std::move(script)} {}

bool EventPlugin::on_command(shell::CommandCall& call) {
    if (call.command != "listen") {
        return false;
    }
    const shell::CommandArgs args{call.body, call.command};
    auto event = args.required_string("event");
    if (!event) {
        call.reply.answer(shell::reply_error(std::move(event.error())));
        return true;
    }
    if (auto named = ipc::check_event_name(*event); !named) {
        call.reply.answer(
            shell::reply_error(shell::invalid_args_text("event", call.command, named.error())));
        return true;
    }
    auto target_value = args.find("target");
    if (!target_value) {
        call.reply.answer(shell::reply_error(std::move(target_value.error())));
        return true;
    }
    if (!*target_value) {
        call.reply.answer(shell::reply_error(shell::invalid_args_text(
            "target", call.command, shell::missing_key_reason(call.command, "target"))));
        return true;
    }
    auto target = ipc::read_event_target(**target_value);
    if (!target) {
        call.reply.answer(
            shell::reply_error(shell::invalid_args_text("target", call.command, target.error())));
        return true;
    }
    auto handler = args.optional_u32("handler");
    if (!handler) {
        call.reply.answer(shell::reply_error(std::move(handler.error())));
        return true;
    }
    if (!*handler) {
        call.reply.answer(shell::reply_error(shell::invalid_args_text(
            "handler", call.command, shell::missing_key_reason(call.command, "handler"))));
        return true;
    }
    auto id = listen(call.web_view, *state_, std::move(*event), std::move(*target), **handler);
    if (!id) {
        call.reply.answer(shell::reply_error(std::move(id.error())));
        return true;
    }
    call.reply.answer(shell::ReplyJson{std::to_string(*id)});
    return true;
}

std::unique_ptr<EventPlugin> make_event_plugin(std::shared_ptr<BridgeState> state,
                                               std::string script) {
    return std::make_unique<EventPlugin>(std::move(state), std::move(script));
}

}  // namespace kandrel::bridge
