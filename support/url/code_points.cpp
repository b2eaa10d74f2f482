/*
 * Copies a string with each ASCII letter lower-cased; every other byte stays as it is.
 */
#include "support/url/code_points.hpp"

#include <string>

namespace kandrel::url::detail {

std::string to_ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = ascii_lower(c);
    }
    return out;
}

}  // namespace kandrel::url::detail
