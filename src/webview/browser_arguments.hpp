#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "context/window/window_definition.hpp"

namespace kandrel::webview {

// The engine's own shell features that the application has no use for.
inline constexpr std::string_view default_disabled_features =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
// Media may play without a user gesture; follows the features above.
inline constexpr std::string_view autoplay_argument = " --autoplay-policy=no-user-gesture-required";

// The additional command-line arguments of the web view's browser processes:
// `additionalBrowserArgs` alone when given; otherwise the disabled features, the autoplay
// policy and, with a `proxyUrl`, " --proxy-server=<http or socks5>://<host>:<port>". A proxy
// of another scheme, or without a host or a port, is refused rather than left out, so that no
// traffic bypasses the proxy that was asked for.
[[nodiscard]] std::expected<std::string, std::string> browser_arguments(
    const window::WindowDefinition& definition);

}  // namespace kandrel::webview
