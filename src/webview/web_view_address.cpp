/*
 * Works out where a web view first navigates: the base that app paths resolve against, and the
 * resolved address text, with data addresses refused.
 */
#include "src/webview/web_view_address.hpp"

#include "context/window/app_url.hpp"

namespace kandrel::webview {

namespace {
constexpr std::string_view refusal_prefix = "invalid window url: ";
}  // namespace

url::Url app_path_base(const context::BuildSettings& build, bool use_https_scheme) {
    // A frontend address, when the build has one, wins over the built-in content address and its
    // scheme choice.
    if (const url::Url* frontend = build.frontend_address()) {
        return *frontend;
    }
    // Both texts are constant and parse.
    return *url::parse(use_https_scheme ? "https://corvel.localhost/" : "http://corvel.localhost/");
}

std::expected<std::string, std::string> resolve_web_view_address(
    const window::ContentAddress& address, const url::Url& base) {
    auto resolved = window::resolve_app_url(address, base);
    if (!resolved) {
        // Resolver failures keep their debug text behind the common prefix, so every refusal reads
        // alike.
        return std::unexpected(std::string{refusal_prefix} + resolved.error().debug());
    }
    // Checked after resolution, so a data address is refused in whatever form the window gave it.
    if (resolved->scheme == "data") {
        return std::unexpected(
            std::string{refusal_prefix} +
            "data URLs are not supported without the `webview-data-url` feature.");
    }
    return resolved->href();
}

}  // namespace kandrel::webview
