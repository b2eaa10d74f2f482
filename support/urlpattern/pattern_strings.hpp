#pragma once

// From a part list to the texts the URL Pattern standard derives from it: the regular
// expression with its group names, and the normalised pattern string.

#include <string>
#include <string_view>
#include <vector>

#include "support/urlpattern/pattern_parser.hpp"

namespace kandrel::urlpattern {

inline constexpr std::string_view kFullWildcardRegexpValue = ".*";

std::string escape_regexp_string(std::string_view input);
std::string escape_pattern_string(std::string_view input);
std::string generate_segment_wildcard_regexp(const Options& options);
std::string_view modifier_to_string(Modifier modifier);

struct RegexAndNames {
    std::string regular_expression;
    std::vector<std::string> names;
};
RegexAndNames generate_regular_expression_and_name_list(const std::vector<Part>& parts,
                                                        const Options& options);

std::string generate_pattern_string(const std::vector<Part>& parts, const Options& options);

}  // namespace kandrel::urlpattern
