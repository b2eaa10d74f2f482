#include "src/ipc/bridge/send_to_callback.hpp"

#include <utility>

#include "src/ipc/channel_scripts.hpp"

namespace kandrel::bridge {

shell::WindowResult<void> send_to_callback(const shell::WebViewHandle& web_view, BridgeState& state,
                                           std::uint32_t callback, ipc::ChannelBody body) {
    return web_view.evaluate_script(
        ipc::send_to_callback_script(callback, std::move(body), state.store));
}

HostChannel::HostChannel(shell::WebViewHandle web_view, std::shared_ptr<BridgeState> state,
                         std::uint32_t callback)
    : web_view_{std::move(web_view)}, state_{std::move(state)}, channel_{callback} {}

HostChannel::~HostChannel() {
    if (auto script = channel_.end_script()) {
        (void)web_view_.evaluate_script(std::move(*script));
    }
}

shell::WindowResult<void> HostChannel::send(ipc::ChannelBody body) {
    return web_view_.evaluate_script(channel_.send_script(std::move(body), state_->store));
}

std::expected<std::unique_ptr<HostChannel>, std::string> open_page_channel(
    const json::Value& argument, const shell::WebViewHandle& web_view,
    std::shared_ptr<BridgeState> state) {
    auto callback = ipc::parse_channel_argument(argument);
    if (!callback) {
        return std::unexpected(std::move(callback.error()));
    }
    return std::make_unique<HostChannel>(web_view, std::move(state), *callback);
}

}  // namespace kandrel::bridge
