/*
 * Connects one shared BridgeState to the shell's plugin hooks. Commands are answered from its
 * channel data store. Each web view spec gets the IPC endpoints, and the asset-table handler when
 * no content handler is set. Events and listener lookups go through the same state that the
 * installed endpoints use.
 */
#include "src/ipc/bridge/channel_plugin.hpp"

#include <string>
#include <utility>
#include <variant>

#include "src/ipc/bridge/app_content_handler.hpp"
#include "src/ipc/bridge/host_events.hpp"
#include "src/ipc/bridge/ipc_endpoints.hpp"
#include "src/ipc/channel_fetch.hpp"
#include "src/page_scripts/ipc_names.hpp"

namespace kandrel::bridge {

ChannelPlugin::ChannelPlugin(std::shared_ptr<BridgeState> state)
    : shell::Plugin{shell::PluginName::make(std::string{ipc::kChannelPlugin}).value()},
      state_{std::move(state)} {}

// A command that fetch_channel_data does not answer gives no reply, and false reports it as not
// handled here.
bool ChannelPlugin::on_command(shell::CommandCall& call) {
    auto reply = ipc::fetch_channel_data(call.command, call.headers, state_->store);
    if (!reply) {
        return false;
    }
    call.reply.answer(std::move(*reply));
    return true;
}

void ChannelPlugin::on_app_event(const shell::AppHandle&, const shell::AppEvent& event) {
    // Only Exit matters: the wrong-key lines are finished then, and every other event is ignored.
    if (std::holds_alternative<shell::Exit>(event)) {
        state_->wrong_key_lines.finish();
    }
}

void ChannelPlugin::add_endpoints(const shell::AppHandle& app, platform::WebViewSpec& spec) {
    install_ipc_endpoints(app, state_, spec);
    // A content handler already in the spec is kept; only an empty one is filled.
    if (!spec.app_content) {
        spec.app_content = make_app_content_handler(app);
    }
}

void ChannelPlugin::emit_window_event(const shell::AppHandle& app, std::string_view window_label,
                                      std::string_view event, std::string_view payload_json) {
    (void)emit_event(app, *state_, event, payload_json,
                     ipc::EventTarget{ipc::EventTargetKind::AnyLabel, std::string{window_label}});
}

bool ChannelPlugin::window_listens(std::string_view web_view_label, std::string_view window_label,
                                   std::string_view event) const {
    return window_has_listener(*state_, web_view_label, window_label, event);
}

void ChannelPlugin::forget_web_view(std::string_view web_view_label) {
    // Drops the listeners registered under that web view's label.
    state_->listeners.remove_web_view(web_view_label);
}

std::unique_ptr<ChannelPlugin> make_channel_plugin(std::shared_ptr<BridgeState> state) {
    return std::make_unique<ChannelPlugin>(std::move(state));
}

}  // namespace kandrel::bridge
