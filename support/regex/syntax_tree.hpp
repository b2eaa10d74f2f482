#pragma once

// The parsed form of a pattern, before compilation to a program.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kandrel::regex {

inline constexpr std::uint32_t kUnbounded = UINT32_MAX;

struct Node {
    enum class Kind {
        Empty,
        Char,       // code_point
        Set,        // set_index into the parse result's sets
        Any,        // "." : any code point but a line terminator
        LineBegin,  // ^
        LineEnd,    // $
        WordBoundary,
        NotWordBoundary,
        Concat,       // children in order
        Alternation,  // children by priority
        Capture,      // children[0], group number `group`
        Repeat,       // children[0] repeated min..max times
    };

    Kind kind = Kind::Empty;
    char32_t code_point = 0;
    std::size_t set_index = 0;
    std::vector<Node> children;
    std::size_t group = 0;
    std::uint32_t min = 0;
    std::uint32_t max = 0;  // kUnbounded for no upper bound
    bool greedy = true;
    // Repeat: the capturing groups inside the repeated atom, reset on each iteration.
    std::size_t first_group = 0;
    std::size_t group_count = 0;
};

}  // namespace kandrel::regex
