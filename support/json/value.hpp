#pragma once
// The JSON value type of the program.
//
// Objects keep their members in the order of the text they were read from, or of insertion:
// written JSON then shows members as the page or the code gave them (the window-state file, for
// one, is written in its table's order). Looking a member up walks the object, which costs
// nothing at the sizes this program handles; duplicate keys are refused while reading, not by
// the container.

#include <nlohmann/json.hpp>

namespace kandrel::json {

using Value = nlohmann::ordered_json;

}  // namespace kandrel::json
