#pragma once

#include <optional>
#include <string_view>

#include "support/regex/program.hpp"
#include "support/regex/regex.hpp"

namespace kandrel::regex {

// Finds the leftmost, highest-priority match of the program in the input. Without
// captures only group 0's presence is meaningful and the run stops at the first match.
std::optional<MatchResult> run_program(const Program& program, std::string_view input,
                                       bool want_captures);

}  // namespace kandrel::regex
