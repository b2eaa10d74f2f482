#pragma once

#include <expected>

#include "context/window/content_address.hpp"
#include "support/url/url.hpp"

namespace kandrel::window {

// The address a window's web view opens. External and custom-protocol addresses are used as
// they are. The app path "index.html" opens the frontend address unchanged, query included;
// any other app path is resolved against it as a relative reference, which replaces its last
// path segment and drops its query. Fails only when that reference does not resolve.
[[nodiscard]] std::expected<url::Url, url::ParseError> resolve_app_url(
    const ContentAddress& address, const url::Url& frontend);

}  // namespace kandrel::window
