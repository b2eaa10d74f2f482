#pragma once
// The built-in plugin "event": the page side of host-event listeners (its page script) and the
// command "listen", which records a page listener. No grant of this program admits the command,
// so the permission gate refuses it before it arrives here.

#include <memory>
#include <string>

#include "src/ipc/bridge/bridge_state.hpp"
#include "src/shell/plugin.hpp"

namespace kandrel::bridge {

class EventPlugin final : public shell::Plugin {
  public:
    EventPlugin(std::shared_ptr<BridgeState> state, std::string script);

    [[nodiscard]] std::optional<std::string> page_script() const override { return script_; }
    // "listen" {event, target, handler}: answers the event id, or the argument or event-name
    // error.
    bool on_command(shell::CommandCall& call) override;

  private:
    std::shared_ptr<BridgeState> state_;
    std::string script_;
};

// The plugin over the same state as the channel plugin, so that host events reach what it
// records.
[[nodiscard]] std::unique_ptr<EventPlugin> make_event_plugin(std::shared_ptr<BridgeState> state,
                                                             std::string script);

}  // namespace kandrel::bridge
