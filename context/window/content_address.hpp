#pragma once

#include <string>
#include <variant>

#include "support/url/url.hpp"

namespace kandrel::window {

// A path into the application's own content, resolved against the frontend address.
struct AppPath {
    std::string path;

    friend bool operator==(const AppPath&, const AppPath&) = default;
};

// An absolute address with the scheme http or https.
struct ExternalAddress {
    url::Url address;

    friend bool operator==(const ExternalAddress&, const ExternalAddress&) = default;
};

// An absolute address with any other scheme.
struct CustomProtocolAddress {
    url::Url address;

    friend bool operator==(const CustomProtocolAddress&, const CustomProtocolAddress&) = default;
};

using ContentAddress = std::variant<AppPath, ExternalAddress, CustomProtocolAddress>;

}  // namespace kandrel::window
