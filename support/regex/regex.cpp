/*
 * Implements Regex as a thin front end over the parser, the compiler and the Pike VM. compile
 * parses the pattern, compiles the tree into a Program and keeps it behind a shared pointer to
 * const, and every query runs that one program.
 */
#include "support/regex/regex.hpp"

#include "support/regex/compiler.hpp"
#include "support/regex/parser.hpp"
#include "support/regex/pike_vm.hpp"
#include "support/regex/program.hpp"

namespace kandrel::regex {

std::string RegexError::debug() const {
    const char* kind_name = kind == ErrorKind::Syntax        ? "Syntax"
                            : kind == ErrorKind::Unsupported ? "Unsupported"
                                                             : "TooLarge";
    return std::string("RegexError { kind: ") + kind_name + ", message: \"" + message +
           "\", offset: " + std::to_string(offset) + " }";
}

std::expected<Regex, RegexError> Regex::compile(std::string_view pattern, Flags flags) {
    auto parsed = parse_pattern(pattern, flags);
    if (!parsed) {
        return std::unexpected(std::move(parsed.error()));
    }
    // Runs only after a successful parse; an error from either stage is passed back unchanged.
    auto program = compile_program(std::move(*parsed), flags);
    if (!program) {
        return std::unexpected(std::move(program.error()));
    }
    return Regex(std::make_shared<const Program>(std::move(*program)));
}

bool Regex::test(std::string_view input) const {
    // No captures are asked for, so the run may stop at its first match and only whether a result
    // exists is used.
    return run_program(*program_, input, false).has_value();
}

std::optional<MatchResult> Regex::exec(std::string_view input) const {
    return run_program(*program_, input, true);
}

std::size_t Regex::capture_count() const {
    return program_->capture_count;
}

const std::vector<std::string>& Regex::group_names() const {
    return program_->group_names;
}

}  // namespace kandrel::regex
