#pragma once
// Writing JSON text.
//
// Strings are written as write_string_literal writes them; numbers as nlohmann-json prints them
// (a whole double keeps ".0", 1e300 is "1e+300"; NaN and infinities become null).
// Members follow the object's order. Both writers work without recursion, so any depth of a
// value built in code is safe.

#include <string>
#include <string_view>

#include "support/json/value.hpp"

namespace kandrel::json {

// A JSON string literal: \" \\ \n \r \t \b \f escaped, other control characters (U+0000 to
// U+001F) as \u00XX with lower-case hex digits, everything else unchanged, non-ASCII included.
// Ill-formed UTF-8 is written as U+FFFD (one per maximal subpart), so the output is always
// valid JSON.
std::string write_string_literal(std::string_view utf8);

// Compact: no whitespace at all, as in {"a":[1,2]}.
std::string write_json(const Value& value);

// Two spaces of indentation per level; each member or element on a line of its own; one space
// after the colon; an empty object "{}" and an empty array "[]"; no line break at the end:
//   {
//     "key": [
//       1
//     ]
//   }
std::string write_json_pretty(const Value& value);

}  // namespace kandrel::json
