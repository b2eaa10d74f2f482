/*
 * Tells the application's own content addresses apart from ones that merely contain its host name,
 * by parsing instead of matching text.
 */
#include "src/webview/app_content_address.hpp"

#include "support/url/url.hpp"

namespace kandrel::webview {

bool is_app_content_address(std::string_view url) {
    const auto parsed = url::parse(url);
    return parsed && (parsed->scheme == "http" || parsed->scheme == "https") &&
           parsed->host == app_content_host;
}

}  // namespace kandrel::webview
