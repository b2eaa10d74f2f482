#pragma once
// Delivering a body to a page callback or a page channel by script.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "src/ipc/bridge/bridge_state.hpp"
#include "src/ipc/page_call.hpp"
#include "src/ipc/page_channel.hpp"
#include "src/shell/web_view_handle.hpp"
#include "src/shell/window_error.hpp"

namespace kandrel::bridge {

// Small bodies travel inside the script; larger ones are stored and the script has the page
// fetch them. Any thread; the script is posted to the event loop.
shell::WindowResult<void> send_to_callback(const shell::WebViewHandle& web_view, BridgeState& state,
                                           std::uint32_t callback, ipc::ChannelBody body);

// A page channel that a command holds: messages go out in index order, and the end message
// goes out once, when the channel is released.
class HostChannel {
  public:
    HostChannel(shell::WebViewHandle web_view, std::shared_ptr<BridgeState> state,
                std::uint32_t callback);
    HostChannel(const HostChannel&) = delete;
    HostChannel& operator=(const HostChannel&) = delete;
    ~HostChannel();

    [[nodiscard]] std::uint32_t callback() const noexcept { return channel_.callback(); }
    shell::WindowResult<void> send(ipc::ChannelBody body);

  private:
    shell::WebViewHandle web_view_;
    std::shared_ptr<BridgeState> state_;
    ipc::PageChannel channel_;
};

// Reads a "__CHANNEL__:<n>" argument into a channel of the calling web view; the error is the
// reason of an argument error.
[[nodiscard]] std::expected<std::unique_ptr<HostChannel>, std::string> open_page_channel(
    const json::Value& argument, const shell::WebViewHandle& web_view,
    std::shared_ptr<BridgeState> state);

}  // namespace kandrel::bridge
