#include "src/plugins/builtin/builtin_plugins.hpp"

#include "src/ipc/bridge/channel_plugin.hpp"
#include "src/ipc/bridge/event_plugin.hpp"
#include "src/page_scripts/plugin_scripts.hpp"
#include "src/plugins/builtin/page_script_plugin.hpp"
#include "src/plugins/window/window_plugin.hpp"

namespace kandrel::builtin_plugins {

std::vector<std::unique_ptr<shell::Plugin>> make_builtin_plugins() {
    // This order is the order of their page scripts in every document.
    // The event plugin records the listeners that the channel plugin's host events reach.
    auto bridge_state = std::make_shared<bridge::BridgeState>();
    std::vector<std::unique_ptr<shell::Plugin>> plugins;
    plugins.push_back(make_path_plugin());
    plugins.push_back(bridge::make_event_plugin(bridge_state, page_scripts::event_plugin_script()));
    plugins.push_back(window_plugin::make_window_plugin());
    plugins.push_back(bridge::make_channel_plugin(bridge_state));
    return plugins;
}

}  // namespace kandrel::builtin_plugins
