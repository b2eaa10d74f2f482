#pragma once

// The compiled form of a pattern: instructions of a Pike VM.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/regex/char_set.hpp"

namespace kandrel::regex {

enum class Op : std::uint8_t {
    Char,             // a: code point
    Any,              // any code point but a line terminator
    Set,              // a: index into Program::sets
    Split,            // try a first, then b
    Jump,             // a: target
    Save,             // a: capture slot := current offset
    Reset,            // slots a..b-1 := unset (a new iteration of a quantified group)
    Mark,             // slot a := current offset (an optional iteration begins)
    Check,            // fail when slot a equals the current offset (the iteration was empty)
    LineBegin,        // offset 0
    LineEnd,          // end of input
    WordBoundary,     //
    NotWordBoundary,  //
    Match,
};

struct Instruction {
    Op op = Op::Match;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
};

inline bool consumes(Op op) {
    return op == Op::Char || op == Op::Any || op == Op::Set;
}

struct Program {
    std::vector<Instruction> code;  // starts at 0
    std::vector<CharSet> sets;
    std::size_t capture_count = 0;   // groups, not counting group 0
    std::size_t register_count = 0;  // Mark/Check slots, after the capture slots
    std::vector<std::string> group_names;
    std::size_t thread_capacity = 0;  // consuming instructions plus Match
    bool anchored_at_start = false;
    bool ignore_case = false;
};

}  // namespace kandrel::regex
