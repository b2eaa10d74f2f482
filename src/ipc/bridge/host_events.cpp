#include "src/ipc/bridge/host_events.hpp"

#include <algorithm>
#include <utility>

#include "src/ipc/event_name.hpp"
#include "src/ipc/event_scripts.hpp"

namespace kandrel::bridge {

std::expected<void, std::string> emit_to_page(const shell::WebViewHandle& web_view,
                                              std::string_view event, std::string_view payload_json,
                                              std::span<const std::uint32_t> ids) {
    auto script = ipc::emit_script(event, payload_json, ids);
    if (!script) {
        return std::unexpected(std::move(script.error()));
    }
    if (auto posted = web_view.evaluate_script(std::move(*script)); !posted) {
        return std::unexpected(std::move(posted.error().message));
    }
    return {};
}

std::size_t emit_event(const shell::AppHandle& app, BridgeState& state, std::string_view event,
                       std::string_view payload_json, const ipc::EventTarget& emitted) {
    std::size_t reached = 0;
    for (const ipc::ListenerMatch& match : state.listeners.matching(event, emitted)) {
        if (auto web_view = app.find_web_view(match.web_view_label)) {
            if (emit_to_page(*web_view, event, payload_json, match.event_ids)) {
                ++reached;
            }
        }
    }
    return reached;
}

std::expected<std::uint32_t, std::string> listen(const shell::WebViewHandle& web_view,
                                                 BridgeState& state, std::string event,
                                                 ipc::EventTarget target, std::uint32_t handler) {
    if (auto checked = ipc::check_event_name(event); !checked) {
        return std::unexpected(std::move(checked.error()));
    }
    const std::uint32_t id = state.listeners.add(web_view.label(), event, target);
    auto script = ipc::listen_script(event, id, target, handler);
    if (!script) {
        (void)state.listeners.remove(web_view.label(), event, id);
        return std::unexpected(std::move(script.error()));
    }
    (void)web_view.evaluate_script(std::move(*script));
    return id;
}

bool window_has_listener(const BridgeState& state, std::string_view web_view_label,
                         std::string_view window_label, std::string_view event) {
    const ipc::EventTarget emitted{ipc::EventTargetKind::AnyLabel, std::string{window_label}};
    const auto matches = state.listeners.matching(event, emitted);
    return std::any_of(matches.begin(), matches.end(), [&](const ipc::ListenerMatch& match) {
        return match.web_view_label == web_view_label && !match.event_ids.empty();
    });
}

}  // namespace kandrel::bridge
