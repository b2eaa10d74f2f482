#pragma once
// The built-in plugin "__CORVEL_CHANNEL__": the channel data fetch, and the bridge's link to
// the shell (web-view endpoints, host events of windows).

#include <memory>

#include "src/ipc/bridge/bridge_state.hpp"
#include "src/shell/page_bridge.hpp"
#include "src/shell/plugin.hpp"

namespace kandrel::bridge {

class ChannelPlugin final : public shell::Plugin, public shell::PageBridge {
  public:
    explicit ChannelPlugin(std::shared_ptr<BridgeState> state);

    [[nodiscard]] const std::shared_ptr<BridgeState>& state() const { return state_; }

    // "fetch" only: takes the stored body named by "Corvel-Channel-Id" out of the store.
    bool on_command(shell::CommandCall& call) override;
    // At the end of the program, the count of wrong-key calls left out so far.
    void on_app_event(const shell::AppHandle& app, const shell::AppEvent& event) override;

    void add_endpoints(const shell::AppHandle& app, platform::WebViewSpec& spec) override;
    void emit_window_event(const shell::AppHandle& app, std::string_view window_label,
                           std::string_view event, std::string_view payload_json) override;
    [[nodiscard]] bool window_listens(std::string_view web_view_label,
                                      std::string_view window_label,
                                      std::string_view event) const override;
    void forget_web_view(std::string_view web_view_label) override;

  private:
    std::shared_ptr<BridgeState> state_;
};

[[nodiscard]] std::unique_ptr<ChannelPlugin> make_channel_plugin(
    std::shared_ptr<BridgeState> state = std::make_shared<BridgeState>());

}  // namespace kandrel::bridge
