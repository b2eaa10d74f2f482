#pragma once

#include <string>
#include <string_view>

namespace kandrel::urlpattern {

// The URL Pattern standard's TypeError: a pattern or an input that cannot be used.
struct PatternError {
    std::string message;
    std::string debug() const;
};

// The text in double quotes for an error message, cut short (at a code point boundary)
// when long.
std::string quoted(std::string_view text);

}  // namespace kandrel::urlpattern
