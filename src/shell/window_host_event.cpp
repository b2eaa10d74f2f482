#include "src/shell/window_host_event.hpp"

#include <type_traits>

#include "support/json/value.hpp"
#include "support/json/write_json.hpp"

namespace kandrel::shell {
namespace {

json::Value size_json(platform::PhysicalSize size) {
    json::Value value = json::Value::object();
    value["width"] = size.width;
    value["height"] = size.height;
    return value;
}

json::Value position_json(platform::PhysicalPosition position) {
    json::Value value = json::Value::object();
    value["x"] = position.x;
    value["y"] = position.y;
    return value;
}

// Written by write_json, which turns a path that is not valid UTF-8 into replacement
// characters instead of failing.
HostEvent drag_event(const platform::Dragged& drag) {
    json::Value payload = json::Value::object();
    const auto with_paths = [&] {
        payload["paths"] = json::Value::array();
        for (const std::string& path : drag.paths) {
            payload["paths"].push_back(path);
        }
        payload["position"] = position_json(drag.position);
    };
    switch (drag.kind) {
        case platform::DragKind::Enter:
            with_paths();
            return {"corvel://drag-enter", json::write_json(payload)};
        case platform::DragKind::Over:
            payload["position"] = position_json(drag.position);
            return {"corvel://drag-over", json::write_json(payload)};
        case platform::DragKind::Drop:
            with_paths();
            return {"corvel://drag-drop", json::write_json(payload)};
        case platform::DragKind::Leave:
            break;
    }
    return {"corvel://drag-leave", "null"};
}

HostEvent labelled(std::string_view name, std::string_view label) {
    json::Value payload = json::Value::object();
    payload["label"] = std::string{label};
    return {name, json::write_json(payload)};
}

}  // namespace

std::optional<HostEvent> host_event_for(const platform::WindowEvent& event) {
    return std::visit(
        [](const auto& happened) -> std::optional<HostEvent> {
            using Kind = std::decay_t<decltype(happened)>;
            if constexpr (std::is_same_v<Kind, platform::Resized>) {
                return HostEvent{"corvel://resize", json::write_json(size_json(happened.size))};
            } else if constexpr (std::is_same_v<Kind, platform::Moved>) {
                return HostEvent{"corvel://move",
                                 json::write_json(position_json(happened.position))};
            } else if constexpr (std::is_same_v<Kind, platform::Focused>) {
                return HostEvent{happened.focused ? "corvel://focus" : "corvel://blur", "null"};
            } else if constexpr (std::is_same_v<Kind, platform::ScaleChanged>) {
                json::Value payload = json::Value::object();
                payload["scaleFactor"] = happened.scale_factor;
                payload["size"] = size_json(happened.size);
                return HostEvent{"corvel://scale-change", json::write_json(payload)};
            } else if constexpr (std::is_same_v<Kind, platform::ThemeChanged>) {
                return HostEvent{
                    "corvel://theme-changed",
                    happened.appearance == platform::Appearance::Dark ? R"("dark")" : R"("light")"};
            } else if constexpr (std::is_same_v<Kind, platform::Dragged>) {
                return drag_event(happened);
            } else {
                return std::nullopt;
            }
        },
        event);
}

HostEvent window_created_event(std::string_view window_label) {
    return labelled("corvel://window-created", window_label);
}

HostEvent webview_created_event(std::string_view web_view_label) {
    return labelled("corvel://webview-created", web_view_label);
}

}  // namespace kandrel::shell
