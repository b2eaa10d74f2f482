#pragma once
// The texts of typed-reading errors, without positions.
//
// A given value is described as: null; boolean `true`; integer `5` or integer `-5`; floating
// point `1.5` (in plain decimal, never with an exponent, and a whole number keeps ".0":
// floating point `2.0`); string "abc" (the text quoted, with \" \\ \n \r \t \0 escaped and any
// other control character as \u{1b}); sequence; map.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "support/json/value.hpp"

namespace kandrel::json {

std::string describe_unexpected(const Value& value);

// "invalid type: <description>, expected <expected>"
std::string invalid_type_text(const Value& value, std::string_view expected);
// "invalid value: <description>, expected <expected>"
std::string invalid_value_text(const Value& value, std::string_view expected);
// "invalid length <length>, expected <expected>"
std::string invalid_length_text(std::size_t length, std::string_view expected);
// "missing field `<name>`"
std::string missing_field_text(std::string_view name);
// "duplicate field `<name>`"
std::string duplicate_field_text(std::string_view name);
// "unknown field `<name>`, expected one of `a`, `b`"; with one name "expected `a`"; with none
// "there are no fields".
std::string unknown_field_text(std::string_view name, std::span<const std::string_view> expected);

}  // namespace kandrel::json
