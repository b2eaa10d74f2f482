#pragma once

// The URL Pattern standard's constructor-string parser: "https://example.com/:id" into the
// components it names.

#include <expected>
#include <string_view>

#include "support/urlpattern/pattern_error.hpp"
#include "support/urlpattern/url_pattern_init.hpp"

namespace kandrel::urlpattern {

// The components the text names are set; when it names a hostname and no port, the port is
// set to the empty text.
std::expected<UrlPatternInit, PatternError> parse_constructor_string(std::string_view input);

}  // namespace kandrel::urlpattern
