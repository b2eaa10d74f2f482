#pragma once
// Reading one JSON text (RFC 8259, strictly) into a Value.
//
// The text is exactly one value, with optional whitespace (space, tab, line feed, carriage
// return) around it. Beyond the RFC: an object that repeats a key is refused at the repeated key
// with "duplicate field `<key>`"; containers nest at most kNestingLimit deep ("recursion limit
// exceeded" at the bracket that goes deeper); strings must be valid UTF-8 and their escapes must
// form valid code points.
//
// Numbers: an integer without fraction or exponent is an unsigned 64-bit value when it is not
// negative and fits, a signed 64-bit value when it is negative and fits, otherwise a double;
// "-0" and every number with a fraction or exponent is a double. A double too large to hold is
// refused ("number out of range"); one too small becomes zero.
//
// A fault is reported as its text and the position of the offending character (for a fault
// found at the end of a number or escape, its last character; for a duplicate key, the key's
// closing quote); at the end of the input, the position just after the last character.
// ReadError::message() gives "<fault> at line <l> column <c>".

#include <cstddef>
#include <expected>
#include <string_view>

#include "support/json/read_error.hpp"
#include "support/json/value.hpp"

namespace kandrel::json {

inline constexpr std::size_t kNestingLimit = 128;

enum class DuplicateKeys {
    reject,  // the rule above
    // Every member is kept, repeated keys included, in text order, for readers that decide per
    // level (a map whose later entry wins, around records that refuse a repeated field; see
    // ObjectReader). Such an object must not go to code that looks members up by key: nlohmann
    // finds only the first.
    keep,
};

std::expected<Value, ReadError> read_json(std::string_view text,
                                          DuplicateKeys duplicates = DuplicateKeys::reject);

}  // namespace kandrel::json
