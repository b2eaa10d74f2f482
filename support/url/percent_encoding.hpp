// Percent-encoding helpers shared by the parser states. Private to the library.
#pragma once

#include <string>
#include <string_view>

#include "support/url/url.hpp"

namespace kandrel::url::detail {

// Appends one byte of UTF-8 text, percent-encoded when its code point is in `set`. Bytes of
// non-ASCII code points are always encoded: every set holds all code points above U+007E.
void append_percent_encoded(std::string& out, char byte, EncodeSet set);
// The same for a whole string that is already valid UTF-8.
void append_percent_encoded(std::string& out, std::string_view utf8, EncodeSet set);

}  // namespace kandrel::url::detail
