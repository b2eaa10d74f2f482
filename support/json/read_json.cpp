/*
 * Public entry point for reading JSON: runs the shared parser and asks it for no tree of value
 * positions.
 */
#include "support/json/read_json.hpp"

#include "support/json/parser.hpp"

namespace kandrel::json {

std::expected<Value, ReadError> read_json(std::string_view text, DuplicateKeys duplicates) {
    return detail::parse(text, duplicates, nullptr);
}

}  // namespace kandrel::json
