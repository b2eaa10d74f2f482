#pragma once

#include <expected>

#include "support/regex/parser.hpp"
#include "support/regex/program.hpp"
#include "support/regex/regex.hpp"

namespace kandrel::regex {

// Lays out the syntax tree as instructions; counted repetitions are expanded, within
// kMaxProgramSize.
std::expected<Program, RegexError> compile_program(ParsedPattern parsed, Flags flags);

}  // namespace kandrel::regex
