#pragma once

#include <expected>
#include <string_view>

#include "context/window/window_definition.hpp"
#include "support/json/read_error.hpp"
#include "support/json/value_ref.hpp"

namespace kandrel::window {

// Reads a window definition from a JSON object. Each field may be given by its key, its
// kebab-case form or (disableInputAccessoryView only) "disable_input_accessory_view"; a key
// of no field, a field given twice in any spellings, or a value of the wrong form rejects the
// whole definition. Missing keys take the field's default; null leaves an optional field
// absent. Errors from text carry the place in it.
[[nodiscard]] std::expected<WindowDefinition, json::ReadError> read_window_definition(
    std::string_view json_text);

// The same for a value already read (with its positions, when it came from a document).
[[nodiscard]] std::expected<WindowDefinition, json::ReadError> read_window_definition(
    json::ValueRef value);

}  // namespace kandrel::window
