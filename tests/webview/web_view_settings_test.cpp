#include "src/webview/web_view_settings.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "context/window/main_window_definition.hpp"
#include "context/window/user_agent.hpp"
#include "src/webview/custom_scheme_filter.hpp"

namespace kandrel::webview {
namespace {

using window::Color;

constexpr Color transparent_black{.red = 0, .green = 0, .blue = 0, .alpha = 0};

struct ColorCase {
    const char* name;
    bool transparent;
    std::optional<Color> given;
    std::optional<Color> expected;            // the default background colour (options, controller)
    std::optional<Color> after_on_windows_7;  // set on the controller after creation there
};

class BackgroundColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(BackgroundColorTest, FollowsTheRule) {
    const ColorCase& c = GetParam();
    window::WindowDefinition definition;
    definition.transparent = c.transparent;
    definition.backgroundColor = c.given;
    const WebViewSettings settings = make_web_view_settings(definition, std::nullopt);
    EXPECT_EQ(default_background_color(definition), c.expected);
    EXPECT_EQ(settings.background_color, c.expected);
    EXPECT_EQ(background_color_after_creation(settings, false), c.expected);
    EXPECT_EQ(background_color_after_creation(settings, true), c.after_on_windows_7);
}

INSTANTIATE_TEST_SUITE_P(
    Colors, BackgroundColorTest,
    ::testing::Values(ColorCase{"None", false, std::nullopt, std::nullopt, std::nullopt},
                      ColorCase{"Opaque", false, Color{5, 150, 105, 255}, Color{5, 150, 105, 255},
                                Color{5, 150, 105, 255}},
                      ColorCase{"AnyAlphaButZeroIsOpaque", false, Color{1, 2, 3, 1},
                                Color{1, 2, 3, 255}, Color{1, 2, 3, 255}},
                      ColorCase{"AlphaZeroIsTransparentExceptOnWindows7", false, Color{1, 2, 3, 0},
                                Color{1, 2, 3, 0}, Color{1, 2, 3, 255}},
                      ColorCase{"TransparentWinsOverAColor", true, Color{5, 150, 105, 255},
                                transparent_black, std::nullopt},
                      ColorCase{"TransparentAlone", true, std::nullopt, transparent_black,
                                std::nullopt}),
    [](const auto& test_case) { return std::string{test_case.param.name}; });

TEST(WebViewSettingsTest, TheMainWindowsSettings) {
    const WebViewSettings settings =
        make_web_view_settings(window::make_main_window_definition("Kandrel"), "de-DE");
    EXPECT_EQ(settings.user_agent, window::main_window_user_agent);
    EXPECT_EQ(settings.background_color, (Color{0x05, 0x96, 0x69, 255}));
    EXPECT_FALSE(settings.transparent);
    EXPECT_FALSE(settings.zoom);
    EXPECT_TRUE(settings.scripts);
    EXPECT_TRUE(settings.general_autofill);
    EXPECT_TRUE(settings.focus);
    EXPECT_TRUE(settings.shell_handles_drops);
    EXPECT_FALSE(settings.https_scheme);
    EXPECT_FALSE(settings.incognito);
    EXPECT_FALSE(settings.browser_extensions);
    EXPECT_EQ(settings.scroll_bar_style, window::ScrollBarStyle::Default);
    EXPECT_EQ(settings.language, "de-DE");
    EXPECT_EQ(settings.target_version, "143.0.3650.58");
    EXPECT_EQ(settings.theme, std::nullopt);
    EXPECT_TRUE(settings.resize_borders);
}

TEST(WebViewSettingsTest, EachFieldReachesItsSetting) {
    window::WindowDefinition definition = window::make_main_window_definition("Kandrel");
    definition.decorations = true;
    definition.zoomHotkeysEnabled = true;
    definition.javascriptDisabled = true;
    definition.generalAutofillEnabled = false;
    definition.focus = false;
    definition.dragDropEnabled = false;
    definition.useHttpsScheme = true;
    definition.incognito = true;
    definition.browserExtensionsEnabled = true;
    definition.scrollBarStyle = window::ScrollBarStyle::FluentOverlay;
    definition.theme = window::Theme::Dark;
    const WebViewSettings settings = make_web_view_settings(definition, std::nullopt);
    EXPECT_EQ(settings.user_agent, window::main_window_user_agent);
    EXPECT_TRUE(settings.zoom);
    EXPECT_FALSE(settings.scripts);
    EXPECT_FALSE(settings.general_autofill);
    EXPECT_FALSE(settings.focus);
    EXPECT_FALSE(settings.shell_handles_drops);
    EXPECT_TRUE(settings.https_scheme);
    EXPECT_TRUE(settings.incognito);
    EXPECT_TRUE(settings.browser_extensions);
    EXPECT_EQ(settings.scroll_bar_style, window::ScrollBarStyle::FluentOverlay);
    EXPECT_EQ(settings.language, std::nullopt);
    EXPECT_EQ(settings.theme, window::Theme::Dark);
    // A decorated window draws its own borders.
    EXPECT_FALSE(settings.resize_borders);
}

TEST(WebViewSettingsTest, DeveloperToolsStayOffWhateverTheDefinitionSays) {
    static_assert(!WebViewSettings::devtools);
    window::WindowDefinition asked;
    asked.devtools = true;
    EXPECT_EQ(make_web_view_settings(asked, std::nullopt),
              make_web_view_settings(window::WindowDefinition{}, std::nullopt));
}

TEST(WebViewSettingsTest, CustomSchemeFilters) {
    EXPECT_EQ(custom_scheme_filter("ipc", false), "http://ipc.*");
    EXPECT_EQ(custom_scheme_filter("corvel", true), "https://corvel.*");
}

// The scheme a request belongs to, by the host its filter caught; a scheme without a name
// takes none (it would otherwise take every host that starts with a dot).
TEST(WebViewSettingsTest, CustomSchemeIsFoundByItsHost) {
    const std::vector<platform::CustomScheme> schemes{{"", {}}, {"ipc", {}}, {"corvel", {}}};
    struct Case {
        std::string_view url;
        bool https;
        const char* scheme;  // null: none
    };
    const Case cases[] = {
        {"http://ipc.localhost/plugin%3Awindow%7Cminimize", false, "ipc"},
        {"http://corvel.localhost/index.html", false, "corvel"},
        {"https://ipc.localhost/x", true, "ipc"},
        {"https://ipc.localhost/x", false, nullptr},
        {"http://ipc.localhost/x", true, nullptr},
        {"http://ipcx.localhost/x", false, nullptr},
        {"http://ip.localhost/", false, nullptr},
        {"http://ipc/x", false, nullptr},
        {"http://ipc", false, nullptr},
        {"http://app.quellmark.example/?ipc.localhost", false, nullptr},
        {"http://.localhost/", false, nullptr},
        {"", false, nullptr},
    };
    for (const Case& one : cases) {
        const platform::CustomScheme* found = find_custom_scheme(schemes, one.url, one.https);
        if (one.scheme == nullptr) {
            EXPECT_EQ(found, nullptr) << one.url;
        } else {
            ASSERT_NE(found, nullptr) << one.url;
            EXPECT_EQ(found->name, one.scheme) << one.url;
        }
    }
}

// A request goes to its scheme's handler, else to the application's content handler when it is
// an address of that content, else to none of them (the network).
TEST(WebViewSettingsTest, RequestHandlerIsTheSchemesThenTheAppContents) {
    const platform::CustomSchemeHandler ipc = [](platform::HttpRequest, platform::Responder) {};
    const platform::CustomSchemeHandler content = [](platform::HttpRequest, platform::Responder) {};
    const std::vector<platform::CustomScheme> schemes{{"ipc", ipc}, {"silent", {}}};
    const std::string_view app_address = "http://corvel.localhost/index.html";

    EXPECT_EQ(request_handler_for(schemes, content, "http://ipc.localhost/x", false),
              &schemes[0].handler);
    EXPECT_EQ(request_handler_for(schemes, content, app_address, false), &content);
    EXPECT_EQ(request_handler_for(schemes, {}, app_address, false), nullptr);
    // A scheme without a handler takes no request.
    EXPECT_EQ(request_handler_for(schemes, content, "http://silent.localhost/x", false), nullptr);
    EXPECT_EQ(request_handler_for(schemes, content, "https://app.quellmark.example/", false),
              nullptr);
}

}  // namespace
}  // namespace kandrel::webview
