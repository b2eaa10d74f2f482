#pragma once
// Payloads that the page sends as JSON: read leniently about repeated keys, as a map reads them.

#include <expected>
#include <string_view>

#include "support/json/read_error.hpp"
#include "support/json/value.hpp"

namespace kandrel::ipc {

// In every object of the value, a key given more than once keeps its first place and its last
// value. The value may come from a text read with DuplicateKeys::keep.
void collapse_repeated_keys(json::Value& value);

// One JSON text; a repeated key is not an error, its last value wins.
[[nodiscard]] std::expected<json::Value, json::ReadError> read_json_payload(std::string_view text);

}  // namespace kandrel::ipc
