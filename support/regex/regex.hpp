#pragma once

// A regular-expression engine for ECMAScript patterns with the "u" or "v" flag, matching
// UTF-8 text by code points.
//
// Matching runs a Pike VM (a breadth-first simulation of the compiled program): time is
// linear in input length times program size, memory is bounded by the program, nothing
// recurses on the input, and results follow ECMAScript's backtracking priorities (greedy
// and lazy quantifiers, leftmost alternative first, captures reset on each repetition).
//
// One known difference from a backtracking engine, shared with other automaton engines:
// where two paths reach the same instruction at the same offset the higher-priority one
// wins, so inside a loop whose body can match the empty string and prefers to (an empty
// alternative first, or a lazy quantifier), as in "(a*(?:|b))*", the match can end earlier
// than ECMAScript's. Expressions generated from URL patterns without custom regexp groups
// never take that shape.
//
// Supported: alternation, capturing, named and non-capturing groups, ^ $ \b \B, ".",
// classes with ranges and negation (and with "v": nested classes, "&&" and "--"),
// \d \D \s \S \w \W, control, hex, \uXXXX (surrogate pairs joined) and \u{...} escapes,
// identity escapes of syntax characters, quantifiers ? * + {n} {n,} {n,m} and their lazy
// forms, and ignore case by Unicode simple case folding.
//
// Reported as ErrorKind::Unsupported, with the message
// "regular-expression feature not supported: <feature>": backreferences, lookahead,
// lookbehind, Unicode property escapes, class string disjunctions (\q{...}) and pattern
// modifiers. Anything else that ECMAScript rejects is ErrorKind::Syntax.
//
// Limits, each reported as ErrorKind::TooLarge: patterns of at most kMaxPatternBytes bytes,
// groups and classes nested at most kMaxNestingDepth deep, at most kMaxCaptureGroups
// capturing groups, at most kMaxProgramSize instructions after counted repetitions are
// expanded (so "a{100000}" is too large), and at most kMaxCaptureCells thread capture slots.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kandrel::regex {

inline constexpr std::size_t kMaxPatternBytes = 64 * 1024;
inline constexpr std::size_t kMaxNestingDepth = 64;
inline constexpr std::size_t kMaxCaptureGroups = 100;
inline constexpr std::size_t kMaxProgramSize = 20000;
// Consuming instructions times capture slots: bounds the per-match capture memory.
inline constexpr std::size_t kMaxCaptureCells = std::size_t{1} << 18;

struct Flags {
    bool ignore_case = false;   // "i"
    bool unicode_sets = false;  // "v" when set, else "u"
};

enum class ErrorKind { Syntax, Unsupported, TooLarge };

struct RegexError {
    ErrorKind kind = ErrorKind::Syntax;
    std::string message;
    std::size_t offset = 0;  // byte offset in the pattern where the problem was found
    std::string debug() const;
};

// Byte offsets into the matched input.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

struct MatchResult {
    // Index 0 is the whole match; index i the i-th capturing group, absent when it took no part.
    std::vector<std::optional<Span>> groups;
};

struct Program;

// Immutable once compiled; copies share the compiled program and may match concurrently.
class Regex {
  public:
    static std::expected<Regex, RegexError> compile(std::string_view pattern, Flags flags = {});

    // Whether the pattern matches anywhere in the input (RegExp test without "g" or "y").
    bool test(std::string_view input) const;
    // The leftmost match with its groups (RegExpBuiltinExec from index 0), or nothing.
    std::optional<MatchResult> exec(std::string_view input) const;

    // Capturing groups, not counting group 0.
    std::size_t capture_count() const;
    // Group names by group number minus one; empty for an unnamed group.
    const std::vector<std::string>& group_names() const;

  private:
    explicit Regex(std::shared_ptr<const Program> program) : program_(std::move(program)) {}
    std::shared_ptr<const Program> program_;
};

}  // namespace kandrel::regex
