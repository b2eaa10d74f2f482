#pragma once
// The strict JSON parser behind read_json and read_document (not for use outside this folder).

#include <expected>
#include <string_view>

#include "support/json/positions.hpp"
#include "support/json/read_error.hpp"
#include "support/json/read_json.hpp"
#include "support/json/value.hpp"

namespace kandrel::json::detail {

// Parses one JSON text; fills `positions` (when not null) with the tree of value positions.
std::expected<Value, ReadError> parse(std::string_view text, DuplicateKeys duplicates,
                                      ValuePositions* positions);

}  // namespace kandrel::json::detail
