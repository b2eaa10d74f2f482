#pragma once
// Where the values of a JSON text stood, kept beside the value tree.

#include <vector>

#include "support/json/read_error.hpp"

namespace kandrel::json {

// One node per value, mirroring the value tree: `items` holds the nodes of an array's elements
// or of an object's member values, in the same order as the value's own elements or members.
// Every position is that of a last character: `end` the value's (closing quote, last digit,
// last letter of a literal, closing bracket or brace); `key_end` the closing quote of the key
// when the value is an object member.
struct ValuePositions {
    Position end;
    Position key_end;
    std::vector<ValuePositions> items;
};

}  // namespace kandrel::json
