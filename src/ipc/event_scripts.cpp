/*
 * Builds the page scripts for listening and emitting. Both first check the event name and, if it
 * fails, return its error with no script. listen_script writes the listener record into a window
 * table created on first use. emit_script calls the page's listener function with the event and
 * the matching ids.
 */
#include "src/ipc/event_scripts.hpp"

#include "src/ipc/event_name.hpp"
#include "support/json/write_json.hpp"

namespace kandrel::ipc {

std::expected<std::string, std::string> listen_script(std::string_view event,
                                                      std::uint32_t event_id,
                                                      const EventTarget& target,
                                                      std::uint32_t handler) {
    if (auto valid = check_event_name(event); !valid) {
        return std::unexpected(std::move(valid.error()));
    }
    // The table key and the event name go in as JSON string literals, so they stay quoted inside
    // the script.
    const std::string table = json::write_string_literal(kListenersObject);
    const std::string name = json::write_string_literal(event);
    std::string script = "(function () {";
    script += " if (!Object.prototype.hasOwnProperty.call(window, " + table + ")) {";
    // defineProperty without configurable or writable fixes the table and its event members once
    // made. Only the per-id record is configurable, so a later listen with the same id can
    // redefine it.
    script += " Object.defineProperty(window, " + table + ", { value: Object.create(null) }); }";
    script += " const listeners = window[" + table + "];";
    script += " if (!Object.prototype.hasOwnProperty.call(listeners, " + name + ")) {";
    script += " Object.defineProperty(listeners, " + name + ", { value: Object.create(null) }); }";
    script += " Object.defineProperty(listeners[" + name + "], " + std::to_string(event_id);
    script += ", { value: { target: " + json::write_json(event_target_json(target));
    script += ", handlerId: " + std::to_string(handler) + " }, configurable: true });";
    script += " })()";
    return script;
}

std::expected<std::string, std::string> emit_script(std::string_view event,
                                                    std::string_view payload_json,
                                                    std::span<const std::uint32_t> ids) {
    if (auto valid = check_event_name(event); !valid) {
        return std::unexpected(std::move(valid.error()));
    }
    std::string list = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        list += (i == 0 ? "" : ",") + std::to_string(ids[i]);
    }
    list += "]";
    std::string script = "(function () { const fn = window['";
    script += kListenersFunction;
    // `fn &&` skips the call when the page has no listener function.
    script += "']; fn && fn({event: '";
    script += event;
    script += "', payload: ";
    script += payload_json;
    script += "}, ";
    script += list;
    script += ") })()";
    return script;
}

}  // namespace kandrel::ipc
