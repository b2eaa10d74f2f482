/*
 * Builds and matches the engine's request filters for custom schemes, and picks which handler
 * serves a request. A custom scheme is tried first, then the application's own content, else none
 * and the request reaches the network.
 */
#include "src/webview/custom_scheme_filter.hpp"

#include "src/webview/app_content_address.hpp"

namespace kandrel::webview {

std::string custom_scheme_filter(std::string_view scheme, bool https_scheme) {
    std::string filter{https_scheme ? "https" : "http"};
    filter += "://";
    filter += scheme;
    filter += ".*";
    return filter;
}

const platform::CustomScheme* find_custom_scheme(const std::vector<platform::CustomScheme>& schemes,
                                                 std::string_view url, bool https_scheme) {
    const std::string_view prefix = https_scheme ? "https://" : "http://";
    if (!url.starts_with(prefix)) {
        return nullptr;
    }
    url.remove_prefix(prefix.size());
    // The first matching scheme in vector order wins.
    for (const platform::CustomScheme& scheme : schemes) {
        if (!scheme.name.empty() && url.size() > scheme.name.size() &&
            url.starts_with(scheme.name) && url[scheme.name.size()] == '.') {
            return &scheme;
        }
    }
    return nullptr;
}

const platform::CustomSchemeHandler* request_handler_for(
    const std::vector<platform::CustomScheme>& schemes,
    const platform::CustomSchemeHandler& app_content, std::string_view url, bool https_scheme) {
    const platform::CustomScheme* scheme = find_custom_scheme(schemes, url, https_scheme);
    // A matching scheme without a handler falls through to the app-content check.
    if (scheme != nullptr && scheme->handler) {
        return &scheme->handler;
    }
    // An empty app_content handler means app-content requests go unhandled too.
    if (app_content && is_app_content_address(url)) {
        return &app_content;
    }
    return nullptr;
}

}  // namespace kandrel::webview
