#pragma once

// Parsing a pattern string into a part list (the URL Pattern standard's "parse a pattern
// string"), with the options that steer it.

#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/urlpattern/pattern_error.hpp"

namespace kandrel::urlpattern {

enum class PartType { FixedText, Regexp, SegmentWildcard, FullWildcard };
enum class Modifier { None, Optional, ZeroOrMore, OneOrMore };

struct Part {
    PartType type = PartType::FixedText;
    std::string value;  // fixed text, or the regular expression of a Regexp part
    Modifier modifier = Modifier::None;
    std::string name;
    std::string prefix;
    std::string suffix;
};

struct Options {
    std::string delimiter;  // one ASCII code point or empty
    std::string prefix;     // one ASCII code point or empty
    bool ignore_case = false;
};

Options default_options();
Options hostname_options();
Options pathname_options();

// Validates and encodes a fixed text of a pattern (the canonicalisation of one component).
using EncodingCallback = std::function<std::expected<std::string, PatternError>(std::string_view)>;

std::expected<std::vector<Part>, PatternError> parse_pattern_string(std::string_view input,
                                                                    const Options& options,
                                                                    const EncodingCallback& encode);

}  // namespace kandrel::urlpattern
