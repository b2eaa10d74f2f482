#pragma once
// The host event that a window event becomes on the page, with the payload the page API's
// handlers read (onResized, onMoved, onFocusChanged, onScaleChanged, onThemeChanged,
// onDragDropEvent).

#include <optional>
#include <string>
#include <string_view>

#include "src/platform/window_event.hpp"

namespace kandrel::shell {

struct HostEvent {
    std::string_view name;
    std::string payload_json;

    friend bool operator==(const HostEvent&, const HostEvent&) = default;
};

// Resized: "corvel://resize" {"width","height"}; Moved: "corvel://move" {"x","y"}; Focused:
// "corvel://focus" or "corvel://blur", null; ScaleChanged: "corvel://scale-change"
// {"scaleFactor","size"}; ThemeChanged: "corvel://theme-changed" "light" or "dark"; Dragged:
// "corvel://drag-enter" and "corvel://drag-drop" {"paths","position"}, "corvel://drag-over"
// {"position"}, "corvel://drag-leave" null. Nothing for the close request and the end of the
// window, which the shell emits itself.
[[nodiscard]] std::optional<HostEvent> host_event_for(const platform::WindowEvent& event);

// "corvel://window-created" and "corvel://webview-created": {"label"}.
[[nodiscard]] HostEvent window_created_event(std::string_view window_label);
[[nodiscard]] HostEvent webview_created_event(std::string_view web_view_label);

}  // namespace kandrel::shell
