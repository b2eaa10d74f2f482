/*
 * Builds the extra command line for a web view's browser processes. The result is either the
 * window's own arguments taken verbatim, or the built-in defaults plus an optional proxy switch. A
 * proxy that fails a check fails the whole result.
 */
#include "src/webview/browser_arguments.hpp"

#include <optional>

namespace kandrel::webview {

namespace {

std::expected<std::string, std::string> proxy_argument(const url::Url& proxy) {
    // Every refusal begins with the proxy's full address, so the error names what was rejected.
    const std::string refusal = "invalid proxy url `" + proxy.href() + "`: ";
    if (proxy.scheme != "http" && proxy.scheme != "socks5") {
        return std::unexpected(refusal + "only http and socks5 proxies are supported");
    }
    if (!proxy.host || proxy.host->empty()) {
        return std::unexpected(refusal + "it names no host");
    }
    // The parser drops a port that is the scheme's default (80 for http).
    const std::optional<std::uint16_t> port =
        proxy.port ? proxy.port : url::default_port(proxy.scheme);
    // With no explicit port and no default known for the scheme, there is no port to write.
    if (!port) {
        return std::unexpected(refusal + "it names no port");
    }
    return " --proxy-server=" + proxy.scheme + "://" + *proxy.host + ":" + std::to_string(*port);
}

}  // namespace

std::expected<std::string, std::string> browser_arguments(
    const window::WindowDefinition& definition) {
    // Given arguments replace the defaults entirely; a proxyUrl is then not added either.
    if (definition.additionalBrowserArgs) {
        return *definition.additionalBrowserArgs;
    }
    std::string arguments{default_disabled_features};
    arguments += autoplay_argument;
    if (definition.proxyUrl) {
        auto proxy = proxy_argument(*definition.proxyUrl);
        if (!proxy) {
            return std::unexpected(std::move(proxy.error()));
        }
        arguments += *proxy;
    }
    return arguments;
}

}  // namespace kandrel::webview
