#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "context/build_settings.hpp"
#include "context/window/content_address.hpp"
#include "support/url/url.hpp"

namespace kandrel::webview {

// The first-navigation address that means no navigation: the web view stays on its initial
// empty page.
inline constexpr std::string_view no_navigation = "about:blank";

// What app paths resolve against: the frontend when it is a web address, else the
// application's own content address ("http://corvel.localhost/", https when asked).
[[nodiscard]] url::Url app_path_base(const context::BuildSettings& build, bool use_https_scheme);

// The address text of the web view's first navigation. The app path "index.html" (byte for
// byte) is `base` itself, query included; another app path is resolved against `base` as a
// relative reference; external and custom-scheme addresses are taken as they are. Refused:
// a "data" address, and an app path that does not resolve.
[[nodiscard]] std::expected<std::string, std::string> resolve_web_view_address(
    const window::ContentAddress& address, const url::Url& base);

}  // namespace kandrel::webview
