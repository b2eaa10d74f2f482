#pragma once
// The application's own content addresses: http or https, the host corvel.localhost, any port.
// Such a host resolves to this machine, where any program could answer, so no request to it may
// leave the web view: the engine hands them all to the shell.

#include <array>
#include <string_view>

namespace kandrel::webview {

inline constexpr std::string_view app_content_host = "corvel.localhost";

// The address filters ("*" matches any text) under which the engine hands the host every
// request that may be one of the application's own: both schemes, any port, with or without
// user name and password. They also catch addresses that merely contain the host's name;
// is_app_content_address tells the two apart.
inline constexpr std::array<std::string_view, 2> app_content_filters = {
    "http://*corvel.localhost*", "https://*corvel.localhost*"};

// True when `url` parses as an http or https address whose host is corvel.localhost.
[[nodiscard]] bool is_app_content_address(std::string_view url);

}  // namespace kandrel::webview
