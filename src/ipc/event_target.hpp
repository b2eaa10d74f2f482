#pragma once
// Whom a host event is for, and whom a page listener hears.

#include <expected>
#include <string>
#include <string_view>

#include "support/json/value.hpp"

namespace kandrel::ipc {

enum class EventTargetKind { Any, AnyLabel, App, Window, Webview, WebviewWindow };

struct EventTarget {
    EventTargetKind kind = EventTargetKind::Any;
    std::string label;  // for AnyLabel, Window, Webview and WebviewWindow

    friend bool operator==(const EventTarget&, const EventTarget&) = default;
};

[[nodiscard]] bool has_label(EventTargetKind kind) noexcept;

// {"kind": "Window", "label": "main"}; "label" only for the kinds that have one.
[[nodiscard]] json::Value event_target_json(const EventTarget& target);

// The inverse of event_target_json; a bad value gives a JSON reader's message ("missing field
// `kind`", "unknown variant `X`, expected one of `Any`, ...").
[[nodiscard]] std::expected<EventTarget, std::string> read_event_target(const json::Value& value);

// Whether a listener registered for `listener` hears an event emitted to `emitted`: an Any on
// either side matches everything; an AnyLabel matches every target of the same label; other
// targets match when kind and label are equal.
[[nodiscard]] bool target_admits(const EventTarget& listener, const EventTarget& emitted) noexcept;

}  // namespace kandrel::ipc
