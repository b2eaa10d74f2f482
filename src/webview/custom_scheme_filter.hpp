#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "src/platform/web_view.hpp"

namespace kandrel::webview {

// The address filter under which the engine hands a custom scheme's requests to the host:
// "http://<scheme>.*", or "https://<scheme>.*" with the https scheme. "*" matches any text.
[[nodiscard]] std::string custom_scheme_filter(std::string_view scheme, bool https_scheme);

// The scheme whose requests `url` is, the address the filter above catches
// ("<http or https>://<name>.<anything>"); null for none. A scheme without a name has no
// requests.
[[nodiscard]] const platform::CustomScheme* find_custom_scheme(
    const std::vector<platform::CustomScheme>& schemes, std::string_view url, bool https_scheme);

// The handler that the request to `url` goes to: its custom scheme's, else, for an address of
// the application's own content, `app_content` when there is one; null when the request is none
// of the host's and goes on to the network.
[[nodiscard]] const platform::CustomSchemeHandler* request_handler_for(
    const std::vector<platform::CustomScheme>& schemes,
    const platform::CustomSchemeHandler& app_content, std::string_view url, bool https_scheme);

}  // namespace kandrel::webview
