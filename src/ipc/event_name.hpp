#pragma once
// The names of host events.

#include <expected>
#include <string>
#include <string_view>

namespace kandrel::ipc {

// Every character alphabetic or numeric in the Unicode sense, "-", "/", ":" or "_". The empty
// name passes: it has no character that breaks the rule.
[[nodiscard]] bool is_valid_event_name(std::string_view name) noexcept;

// The argument error of a name that breaks the rule: "Event name must include only
// alphanumeric characters, `-`, `/`, `:` and `_`."
[[nodiscard]] std::expected<void, std::string> check_event_name(std::string_view name);

}  // namespace kandrel::ipc
