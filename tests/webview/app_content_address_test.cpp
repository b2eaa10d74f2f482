#include "src/webview/app_content_address.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/url/url.hpp"

namespace kandrel::webview {
namespace {

// The engines' filter rule: "*" matches any run of characters, everything else itself.
bool matches(std::string_view pattern, std::string_view text) {
    if (pattern.empty()) {
        return text.empty();
    }
    if (pattern.front() == '*') {
        for (std::size_t skip = 0; skip <= text.size(); ++skip) {
            if (matches(pattern.substr(1), text.substr(skip))) {
                return true;
            }
        }
        return false;
    }
    return !text.empty() && text.front() == pattern.front() &&
           matches(pattern.substr(1), text.substr(1));
}

// The engines match the address as they write it: parsed and serialised.
bool filtered(std::string_view url) {
    const std::string written = url::parse(url).value().href();
    return std::ranges::any_of(app_content_filters, [&written](std::string_view filter) {
        return matches(filter, written);
    });
}

TEST(AppContentAddress, IsTheHostOverHttpOrHttpsOnAnyPortAndEveryOneIsFiltered) {
    for (const std::string_view url :
         {"http://corvel.localhost/x", "https://corvel.localhost/",
          "http://corvel.localhost:8080/x", "https://corvel.localhost:1/a?b#c",
          "http://user:secret@corvel.localhost/", "http://CORVEL.Localhost/x",
          "http://corvel.localhost"}) {
        EXPECT_TRUE(is_app_content_address(url)) << url;
        EXPECT_TRUE(filtered(url)) << url;
    }
}

TEST(AppContentAddress, OtherAddressesAreNotEvenWhenAFilterCatchesThem) {
    for (const std::string_view url :
         {"http://corvel.localhost.example/", "http://xcorvel.localhost/",
          "https://app.quellmark.example/?corvel.localhost", "http://corvel.localhost./"}) {
        EXPECT_FALSE(is_app_content_address(url)) << url;
        EXPECT_TRUE(filtered(url)) << url;  // handed to the shell, which lets them go on
    }
    for (const std::string_view url :
         {"ws://corvel.localhost/", "file://corvel.localhost/x", "http://ipc.localhost/x",
          "corvel.localhost", "", "http://[::1]/"}) {
        EXPECT_FALSE(is_app_content_address(url)) << url;
    }
}

}  // namespace
}  // namespace kandrel::webview
