#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/json/value.hpp"

namespace kandrel::chromium {

// Member lookups on the protocol's JSON objects. Anything that is not there, or not of the
// type asked for, is absent: the browser's messages are read, never trusted.

// The member's value; null when `object` is no object or has no such member.
[[nodiscard]] const json::Value* member(const json::Value& object, std::string_view name);
// The member when it is an object.
[[nodiscard]] const json::Value* object_member(const json::Value& object, std::string_view name);
// The member's text; empty when it is missing or no string.
[[nodiscard]] std::string string_member(const json::Value& object, std::string_view name);
[[nodiscard]] std::optional<std::int64_t> integer_member(const json::Value& object,
                                                         std::string_view name);
[[nodiscard]] std::optional<bool> bool_member(const json::Value& object, std::string_view name);

}  // namespace kandrel::chromium
