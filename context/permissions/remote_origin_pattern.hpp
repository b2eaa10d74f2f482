#pragma once
// The page addresses a remote grant admits: a URL pattern compiled once at start-up.

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "support/url/url.hpp"
#include "support/urlpattern/url_pattern.hpp"

namespace kandrel::permissions {

struct RemoteOriginPattern {
    std::shared_ptr<const urlpattern::UrlPattern> compiled;  // immutable, shared by grant copies
    std::string source;                                      // the pattern text as given
};

// Compiles a constructor string such as "https://example.com" (no base address, so a text that
// names no scheme is refused). A host named
// without a port admits only the scheme's default port; a missing or empty search or hash, and
// a missing, empty or "/" pathname, admit anything; components the text does not name admit
// anything.
[[nodiscard]] std::expected<RemoteOriginPattern, urlpattern::PatternError>
compile_remote_origin_pattern(std::string_view text);

// True when all eight components of the page address match the pattern (a default port is
// absent from a parsed address, so it matches the empty port).
[[nodiscard]] bool test_remote_origin(const RemoteOriginPattern& pattern, const url::Url& page);

}  // namespace kandrel::permissions
