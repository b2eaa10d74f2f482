#pragma once

// The encoding callbacks of the URL Pattern standard: each component's fixed text is run
// through the URL parser (on a dummy URL, with a state override) to its canonical form.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "support/urlpattern/pattern_error.hpp"

namespace kandrel::urlpattern {

using Canonical = std::expected<std::string, PatternError>;

Canonical canonicalize_protocol(std::string_view value);
Canonical canonicalize_username(std::string_view value);
Canonical canonicalize_password(std::string_view value);
Canonical canonicalize_hostname(std::string_view value);
Canonical canonicalize_ipv6_hostname(std::string_view value);
Canonical canonicalize_port(std::string_view port, std::optional<std::string_view> protocol);
Canonical canonicalize_pathname(std::string_view value);
Canonical canonicalize_opaque_pathname(std::string_view value);
Canonical canonicalize_search(std::string_view value);
Canonical canonicalize_hash(std::string_view value);

}  // namespace kandrel::urlpattern
