/*
 * Converts event targets to and from JSON and decides which listener targets hear which emitted
 * targets. The kind travels as its name at kKindNames[index], and the enum value is cast to and
 * from that index. The table order must therefore match the EventTargetKind enumerators. A label
 * is written and required only for labelled kinds.
 */
#include "src/ipc/event_target.hpp"

#include <array>
#include <utility>

#include "support/json/object_reader.hpp"
#include "support/json/value_ref.hpp"

namespace kandrel::ipc {
namespace {

constexpr std::array<std::string_view, 6> kKindNames = {"Any",    "AnyLabel", "App",
                                                        "Window", "Webview",  "WebviewWindow"};

// Gives "one of `Any`, `AnyLabel`, ..." in table order, for the unknown-variant message.
std::string expected_kinds() {
    std::string out = "one of ";
    for (std::size_t i = 0; i < kKindNames.size(); ++i) {
        out += (i == 0 ? "`" : ", `");
        out += kKindNames[i];
        out += "`";
    }
    return out;
}

}  // namespace

bool has_label(EventTargetKind kind) noexcept {
    return kind == EventTargetKind::AnyLabel || kind == EventTargetKind::Window ||
           kind == EventTargetKind::Webview || kind == EventTargetKind::WebviewWindow;
}

json::Value event_target_json(const EventTarget& target) {
    json::Value value = json::Value::object();
    value["kind"] = std::string(kKindNames[static_cast<std::size_t>(target.kind)]);
    if (has_label(target.kind)) {
        value["label"] = target.label;
    }
    return value;
}

std::expected<EventTarget, std::string> read_event_target(const json::Value& value) {
    auto object = json::ObjectReader::open(json::ValueRef(value), "an event target");
    if (!object) {
        return std::unexpected(object.error().message());
    }
    auto kind_field = object->required_field("kind");
    if (!kind_field) {
        return std::unexpected(kind_field.error().message());
    }
    auto kind_text = kind_field->as_string();
    if (!kind_text) {
        return std::unexpected(kind_text.error().message());
    }
    std::size_t kind = 0;
    // Linear search by exact, case-sensitive name; running past the end means no kind matched.
    while (kind < kKindNames.size() && kKindNames[kind] != *kind_text) {
        ++kind;
    }
    if (kind == kKindNames.size()) {
        return std::unexpected("unknown variant `" + std::string(*kind_text) + "`, expected " +
                               expected_kinds());
    }
    // The label is read only for labelled kinds. For Any or App, a "label" field is ignored and
    // the target keeps an empty label.
    EventTarget target{static_cast<EventTargetKind>(kind), {}};
    if (has_label(target.kind)) {
        auto label_field = object->required_field("label");
        if (!label_field) {
            return std::unexpected(label_field.error().message());
        }
        auto label = label_field->as_string();
        if (!label) {
            return std::unexpected(label.error().message());
        }
        target.label = *label;
    }
    return target;
}

bool target_admits(const EventTarget& listener, const EventTarget& emitted) noexcept {
    // The checks run in this order. Any comes first, so Any matches even AnyLabel. Then AnyLabel
    // on either side matches any labelled kind with the same label: AnyLabel "main" hears Window
    // "main" but not App.
    if (listener.kind == EventTargetKind::Any || emitted.kind == EventTargetKind::Any) {
        return true;
    }
    if (listener.kind == EventTargetKind::AnyLabel) {
        return has_label(emitted.kind) && emitted.label == listener.label;
    }
    if (emitted.kind == EventTargetKind::AnyLabel) {
        return has_label(listener.kind) && listener.label == emitted.label;
    }
    return listener.kind == emitted.kind &&
           (!has_label(listener.kind) || listener.label == emitted.label);
}

}  // namespace kandrel::ipc
