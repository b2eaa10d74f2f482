#include "src/ipc/origin_class.hpp"

#include <gtest/gtest.h>

namespace kandrel::ipc {
namespace {

url::Url parsed(std::string_view text) {
    auto result = url::parse(text);
    EXPECT_TRUE(result) << text;
    return result.value_or(url::Url{});
}

TEST(OriginClass, LocalForOwnContentAndTheFrontendRemoteOtherwise) {
    const url::Url frontend = parsed("https://app.quellmark.example/?app=palvery");
    const std::vector<std::string> schemes = {"asset"};
    const std::vector<std::pair<std::string, OriginClass>> cases = {
        {"http://corvel.localhost:8080/x", OriginClass::Local},
        {"https://corvel.localhost", OriginClass::Local},
        {"http://CORVEL.localhost", OriginClass::Local},
        {"ftp://corvel.localhost", OriginClass::Remote},
        {"https://app.quellmark.example/any/path?q#f", OriginClass::Local},
        {"https://app.quellmark.example:443", OriginClass::Local},
        {"https://app.quellmark.example:8443", OriginClass::Remote},
        {"http://app.quellmark.example", OriginClass::Remote},
        {"http://app.quellmark.example:443", OriginClass::Remote},
        {"https://quellmark.example", OriginClass::Remote},
        {"https://evil.app.quellmark.example", OriginClass::Remote},
        {"https://app.quellmark.example.evil", OriginClass::Remote},
        {"http://asset.localhost/x", OriginClass::Local},
        {"https://asset.localhost:1234", OriginClass::Local},
        {"http://other.localhost", OriginClass::Remote},
        {"http://x.asset.localhost", OriginClass::Remote},
        {"http://localhost", OriginClass::Remote},
        {"http://127.0.0.1", OriginClass::Remote},
        {"asset://localhost", OriginClass::Remote},
    };
    for (const auto& [address, expected] : cases) {
        EXPECT_EQ(classify_origin(parsed(address), &frontend, schemes), expected) << address;
    }
}

TEST(OriginClass, WithoutAFrontendTheProtocolAddressStandsIn) {
    const std::vector<std::pair<std::string, OriginClass>> cases = {
        {"http://corvel.localhost", OriginClass::Local},
        {"https://corvel.localhost:9", OriginClass::Local},
        {"https://app.quellmark.example", OriginClass::Remote},
        {"file:///C:/x.html", OriginClass::Remote},
    };
    for (const auto& [address, expected] : cases) {
        EXPECT_EQ(classify_origin(parsed(address), nullptr, {}), expected) << address;
    }
}

TEST(OriginClass, AnEmptySchemeRegistryAdmitsNoLocalhostSubdomain) {
    const url::Url frontend = parsed("https://app.quellmark.example");
    EXPECT_EQ(classify_origin(parsed("http://asset.localhost"), &frontend, {}),
              OriginClass::Remote);
}

}  // namespace
}  // namespace kandrel::ipc
