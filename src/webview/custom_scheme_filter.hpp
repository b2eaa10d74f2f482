#pragma once

#include <string>
#include <string_view>

namespace kandrel::webview {

// The address filter under which the engine hands a custom scheme's requests to the host:
// "http://<scheme>.*", or "https://<scheme>.*" with the https scheme. "*" matches any text.
[[nodiscard]] std::string custom_scheme_filter(std::string_view scheme, bool https_scheme);

}  // namespace kandrel::webview
