#pragma once

// The URL Pattern standard's "process a URLPatternInit": fills components from a base URL and
// canonicalises them (for an input) or leaves them as patterns.

#include <expected>

#include "support/urlpattern/pattern_error.hpp"
#include "support/urlpattern/url_pattern_init.hpp"

namespace kandrel::urlpattern {

enum class InitType { Pattern, Url };

// `defaults` gives the starting value of each component (its base_url is ignored).
std::expected<UrlPatternInit, PatternError> process_init(const UrlPatternInit& init, InitType type,
                                                         const UrlPatternInit& defaults);

}  // namespace kandrel::urlpattern
