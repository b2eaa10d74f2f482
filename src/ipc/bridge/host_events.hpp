#pragma once
// Host events to page listeners.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "src/ipc/bridge/bridge_state.hpp"
#include "src/ipc/event_target.hpp"
#include "src/shell/app_handle.hpp"
#include "src/shell/web_view_handle.hpp"

namespace kandrel::bridge {

// Posts the dispatcher script for the listeners `ids` of one web view. Fails with the
// event-name text for a name outside the rule, or the window layer's text.
std::expected<void, std::string> emit_to_page(const shell::WebViewHandle& web_view,
                                              std::string_view event, std::string_view payload_json,
                                              std::span<const std::uint32_t> ids);

// Emits the event to every web view whose recorded listeners hear `emitted`. Returns how many
// web views it reached.
std::size_t emit_event(const shell::AppHandle& app, BridgeState& state, std::string_view event,
                       std::string_view payload_json, const ipc::EventTarget& emitted);

// Records a page listener for the web view and posts its listen script; the event id on
// success, else the event-name text.
std::expected<std::uint32_t, std::string> listen(const shell::WebViewHandle& web_view,
                                                 BridgeState& state, std::string event,
                                                 ipc::EventTarget target, std::uint32_t handler);

// True when the window's web view has a listener that hears `event` for that window.
[[nodiscard]] bool window_has_listener(const BridgeState& state, std::string_view web_view_label,
                                       std::string_view window_label, std::string_view event);

}  // namespace kandrel::bridge
