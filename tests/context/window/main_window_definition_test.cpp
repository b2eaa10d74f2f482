/*
 * Tests make_main_window_definition, which gives the fixed settings of the app's main window, and
 * the defaults of a plain WindowDefinition. The first test builds the expected value by changing a
 * default definition field by field, so any extra field the factory touches fails the comparison.
 * The other tests check the title, label and address, the user-agent constant, and each flag and
 * optional field one at a time, so that a failure names the field.
 */
#include "context/window/main_window_definition.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "context/window/user_agent.hpp"
#include "context/window/window_definition.hpp"

namespace kandrel::window {
namespace {

// Comparing against a default-built definition plus exactly these assignments proves that no other
// field differs from its default.
TEST(MainWindowDefinition, HoldsItsNineValuesAndDefaultsElsewhere) {
    const WindowDefinition main = make_main_window_definition("Kandrel");

    WindowDefinition expected;  // every field at its default ...
    expected.center = true;     // ... but these nine
    expected.width = 1280;
    expected.height = 820;
    expected.minWidth = 900;
    expected.minHeight = 600;
    expected.title = "Kandrel";
    expected.userAgent =
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/126.0.0.0 Safari/537.36 QuellmarkApp/palvery QuellmarkDesktop/1.0";
    expected.decorations = false;
    // The same colour is written as "#059669" in the reader tests: 0x05, 0x96 and 0x69 are 5, 150
    // and 105.
    expected.backgroundColor = Color{.red = 5, .green = 150, .blue = 105, .alpha = 255};
    EXPECT_EQ(main, expected);
}

// Only the title comes from the argument; the label stays "main" and the content is the app path
// "index.html", which resolve_app_url maps to the frontend address itself.
TEST(MainWindowDefinition, TitleIsTheProductNameAndLabelAndAddressAreFixed) {
    const WindowDefinition main = make_main_window_definition("Other Product");
    EXPECT_EQ(main.title, "Other Product");
    EXPECT_EQ(main.label, "main");
    ASSERT_TRUE(std::holds_alternative<AppPath>(main.url));
    EXPECT_EQ(std::get<AppPath>(main.url).path, "index.html");
}

// The two tokens must be appended with single spaces, so no doubled space may appear where they
// join the base agent string.
TEST(MainWindowDefinition, UserAgentEndsInTheTwoOwnTokens) {
    constexpr std::string_view tokens = " QuellmarkApp/palvery QuellmarkDesktop/1.0";
    EXPECT_TRUE(main_window_user_agent.ends_with(tokens));
    EXPECT_EQ(main_window_user_agent.find("  "), std::string_view::npos);
}

// The flags the main window shows, as the table of defaults and its nine values give them.
TEST(MainWindowDefinition, FlagsAndOptionalFieldsMatchTheTable) {
    const WindowDefinition w = make_main_window_definition("Kandrel");
    // Each entry pairs a field name with a value that must be true; a name with a leading "!"
    // holds the negated field, so the flags expected to be false run through the same loop.
    const std::pair<const char*, bool> flags[] = {
        {"create", w.create},
        {"dragDropEnabled", w.dragDropEnabled},
        {"center", w.center},
        {"resizable", w.resizable},
        {"maximizable", w.maximizable},
        {"minimizable", w.minimizable},
        {"closable", w.closable},
        {"focus", w.focus},
        {"focusable", w.focusable},
        {"visible", w.visible},
        {"shadow", w.shadow},
        {"allowLinkPreview", w.allowLinkPreview},
        {"generalAutofillEnabled", w.generalAutofillEnabled},
        {"!fullscreen", !w.fullscreen},
        {"!transparent", !w.transparent},
        {"!maximized", !w.maximized},
        {"!decorations", !w.decorations},
        {"!alwaysOnBottom", !w.alwaysOnBottom},
        {"!alwaysOnTop", !w.alwaysOnTop},
        {"!visibleOnAllWorkspaces", !w.visibleOnAllWorkspaces},
        {"!contentProtected", !w.contentProtected},
        {"!skipTaskbar", !w.skipTaskbar},
        {"!hiddenTitle", !w.hiddenTitle},
        {"!acceptFirstMouse", !w.acceptFirstMouse},
        {"!incognito", !w.incognito},
        {"!zoomHotkeysEnabled", !w.zoomHotkeysEnabled},
        {"!browserExtensionsEnabled", !w.browserExtensionsEnabled},
        {"!useHttpsScheme", !w.useHttpsScheme},
        {"!javascriptDisabled", !w.javascriptDisabled},
        {"!disableInputAccessoryView", !w.disableInputAccessoryView},
    };
    for (const auto& [name, holds] : flags) {
        EXPECT_TRUE(holds) << name;
    }

    // Negating an optional is true only when it holds no value, so each entry checks that the
    // field stays empty.
    const std::pair<const char*, bool> absent[] = {
        {"x", !w.x},
        {"y", !w.y},
        {"maxWidth", !w.maxWidth},
        {"maxHeight", !w.maxHeight},
        {"preventOverflow", !w.preventOverflow},
        {"windowClassname", !w.windowClassname},
        {"theme", !w.theme},
        {"trafficLightPosition", !w.trafficLightPosition},
        {"tabbingIdentifier", !w.tabbingIdentifier},
        {"additionalBrowserArgs", !w.additionalBrowserArgs},
        {"windowEffects", !w.windowEffects},
        {"parent", !w.parent},
        {"proxyUrl", !w.proxyUrl},
        {"devtools", !w.devtools},
        {"backgroundThrottling", !w.backgroundThrottling},
        {"dataDirectory", !w.dataDirectory},
        {"dataStoreIdentifier", !w.dataStoreIdentifier},
        {"activityName", !w.activityName},
        {"createdByActivityName", !w.createdByActivityName},
        {"requestedBySceneIdentifier", !w.requestedBySceneIdentifier},
    };
    for (const auto& [name, is_absent] : absent) {
        EXPECT_TRUE(is_absent) << name;
    }
    // These two enums have no empty state, so their default values are checked directly.
    EXPECT_EQ(w.titleBarStyle, TitleBarStyle::Visible);
    EXPECT_EQ(w.scrollBarStyle, ScrollBarStyle::Default);
}

// These are the defaults the main window factory overrides: decorations and center flip, width and
// height change, and the user agent, minimum size and background colour gain values.
TEST(WindowDefinition, DefaultsOfAnUnconfiguredWindow) {
    const WindowDefinition w;
    EXPECT_EQ(w.label, "main");
    EXPECT_EQ(w.title, "Corvel App");
    EXPECT_EQ(w.width, 800);
    EXPECT_EQ(w.height, 600);
    EXPECT_TRUE(w.decorations);
    EXPECT_FALSE(w.center);
    EXPECT_FALSE(w.userAgent);
    EXPECT_FALSE(w.minWidth);
    EXPECT_FALSE(w.backgroundColor);
}

}  // namespace
}  // namespace kandrel::window
