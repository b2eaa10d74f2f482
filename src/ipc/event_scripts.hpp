#pragma once
// The scripts that register a page listener and deliver a host event to page listeners.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "src/ipc/event_target.hpp"
#include "src/page_scripts/ipc_names.hpp"

namespace kandrel::ipc {

// Defines, with defineProperty, the listener table (an object without prototype) if missing,
// its member for the event (likewise) if missing, and in it under `event_id` the configurable
// record {target: <target JSON>, handlerId: <handler>}. The event name must pass the event-name
// rule, else its error.
[[nodiscard]] std::expected<std::string, std::string> listen_script(std::string_view event,
                                                                    std::uint32_t event_id,
                                                                    const EventTarget& target,
                                                                    std::uint32_t handler);

// "(function () { const fn = window['__internal_unstable_listeners_function_id__']; fn &&
// fn({event: '<event>', payload: <payload>}, [<ids>]) })()". The event name must pass the
// event-name rule (so it cannot leave its quotes), else its error.
[[nodiscard]] std::expected<std::string, std::string> emit_script(
    std::string_view event, std::string_view payload_json, std::span<const std::uint32_t> ids);

}  // namespace kandrel::ipc
