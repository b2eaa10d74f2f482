#include "src/webview/browser_arguments.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kandrel::webview {
namespace {

constexpr std::string_view defaults =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
    "--autoplay-policy=no-user-gesture-required";

window::WindowDefinition with_proxy(std::string_view proxy) {
    window::WindowDefinition definition;
    definition.proxyUrl = url::parse(proxy).value();
    return definition;
}

TEST(BrowserArgumentsTest, DefaultsDisableTheShellFeaturesAndAllowAutoplay) {
    EXPECT_EQ(default_disabled_features.size(), 62U);
    EXPECT_EQ(autoplay_argument.size(), 43U);
    EXPECT_EQ(browser_arguments(window::WindowDefinition{}), defaults);
}

TEST(BrowserArgumentsTest, GivenArgumentsAreUsedAlone) {
    for (const char* given : {"--lang=de --mute-audio", ""}) {
        window::WindowDefinition definition = with_proxy("http://proxy.example:3128");
        definition.additionalBrowserArgs = given;
        EXPECT_EQ(browser_arguments(definition), given);
    }
}

TEST(BrowserArgumentsTest, AProxyFollowsTheDefaults) {
    const struct {
        const char* proxy;
        const char* argument;
    } cases[] = {
        {"http://proxy.example:3128", " --proxy-server=http://proxy.example:3128"},
        {"HTTP://Proxy.Example/ignored?path", " --proxy-server=http://proxy.example:80"},
        {"socks5://10.0.0.1:1080", " --proxy-server=socks5://10.0.0.1:1080"},
        {"http://[::1]:8080", " --proxy-server=http://[::1]:8080"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(browser_arguments(with_proxy(c.proxy)), std::string{defaults} + c.argument)
            << c.proxy;
    }
}

TEST(BrowserArgumentsTest, AProxyThatCannotBeHonouredIsRefused) {
    const struct {
        const char* proxy;
        const char* error;
    } cases[] = {
        {"https://proxy.example:443",
         "invalid proxy url `https://proxy.example/`: only http and socks5 proxies are supported"},
        {"socks5://proxy.example", "invalid proxy url `socks5://proxy.example`: it names no port"},
        {"socks5:proxy", "invalid proxy url `socks5:proxy`: it names no host"},
    };
    for (const auto& c : cases) {
        auto arguments = browser_arguments(with_proxy(c.proxy));
        ASSERT_FALSE(arguments.has_value()) << c.proxy;
        EXPECT_EQ(arguments.error(), c.error);
    }
}

}  // namespace
}  // namespace kandrel::webview
