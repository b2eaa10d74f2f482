#pragma once

// Pattern text to syntax tree, following the ECMAScript grammar with the "u" or "v" flag.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "support/regex/char_set.hpp"
#include "support/regex/regex.hpp"
#include "support/regex/syntax_tree.hpp"

namespace kandrel::regex {

struct ParsedPattern {
    Node root;
    std::vector<CharSet> sets;             // referenced by Node::set_index
    std::size_t capture_count = 0;         // capturing groups, not counting group 0
    std::vector<std::string> group_names;  // by group number minus one
    bool anchored_at_start = false;        // every match must begin at offset 0
};

std::expected<ParsedPattern, RegexError> parse_pattern(std::string_view pattern, Flags flags);

}  // namespace kandrel::regex
