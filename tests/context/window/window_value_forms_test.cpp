// The JSON forms of the structured fields, read through whole definitions.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "context/window/window_definition_reader.hpp"

namespace kandrel::window {
namespace {

// Reads a one-field object through the whole definition reader, so each form is checked as it is
// read in place; key and value are pasted raw as JSON text.
std::expected<WindowDefinition, json::ReadError> read_field(std::string_view key,
                                                            std::string_view value) {
    return read_window_definition("{\"" + std::string{key} + "\": " + std::string{value} + "}");
}

// An input and the value the field must hold after reading it.
template <typename T>
struct Accepted {
    const char* json;
    T value;
};

// Refused values: the fault begins with `fault_start`.
struct Refused {
    const char* json;
    const char* fault_start;
};

// Matching only the start of the fault lets a case pin the part that matters without its tail; the
// position must be set because the input is text.
void expect_refused(std::string_view key, const Refused& c) {
    const auto read = read_field(key, c.json);
    ASSERT_FALSE(read) << key << " = " << c.json;
    EXPECT_TRUE(read.error().fault.starts_with(c.fault_start))
        << key << " = " << c.json << ": " << read.error().fault;
    EXPECT_TRUE(read.error().position) << key << " = " << c.json;
}

// The url field is classed by parsing: an address that parses with an http or https scheme becomes
// ExternalAddress, other schemes such as corvel, mailto and file become CustomProtocolAddress, and
// text that does not parse as an absolute address, including relative paths, the empty string and
// a host with a space, is kept verbatim as an AppPath.
TEST(WindowValueForms, UrlKindsFollowTheUrlParser) {
    enum Kind { App, External, Custom };
    struct Case {
        const char* json;
        Kind kind;
        const char* text;  // the app path, or the parsed address's serialisation
    };
    for (const auto& c : {
             Case{R"("index.html")", App, "index.html"},
             Case{R"("pages/other.html?x=1")", App, "pages/other.html?x=1"},
             Case{R"("/absolute/path")", App, "/absolute/path"},
             Case{R"("//host.example/x")", App, "//host.example/x"},
             Case{R"("")", App, ""},
             Case{R"("https://example.com/a?b#c")", External, "https://example.com/a?b#c"},
             Case{R"("HTTP://Example.COM")", External, "http://example.com/"},
             Case{R"(" https://example.com")", External, "https://example.com/"},
             Case{R"("corvel://localhost/index.html")", Custom, "corvel://localhost/index.html"},
             Case{R"("mailto:someone@example.com")", Custom, "mailto:someone@example.com"},
             Case{R"("file:///C:/app/index.html")", Custom, "file:///C:/app/index.html"},
             Case{R"("https://bad host/")", App, "https://bad host/"},
         }) {
        // Parsed addresses keep the parser's serialisation: scheme and host are lower-cased, a
        // root path is added and a leading space is dropped.
        const auto read = read_field("url", c.json);
        ASSERT_TRUE(read) << c.json << ": " << read.error().message();
        const ContentAddress& url = read->url;
        switch (c.kind) {
            case App:
                ASSERT_TRUE(std::holds_alternative<AppPath>(url)) << c.json;
                EXPECT_EQ(std::get<AppPath>(url).path, c.text);
                break;
            case External:
                ASSERT_TRUE(std::holds_alternative<ExternalAddress>(url)) << c.json;
                EXPECT_EQ(std::get<ExternalAddress>(url).address.href(), c.text);
                break;
            case Custom:
                ASSERT_TRUE(std::holds_alternative<CustomProtocolAddress>(url)) << c.json;
                EXPECT_EQ(std::get<CustomProtocolAddress>(url).address.href(), c.text);
                break;
        }
    }
}

// Any case of "dark" gives Dark; every other string, even a near miss or the empty string, reads
// as Light instead of being refused.
TEST(WindowValueForms, ThemeIsDarkOnlyForDarkInAnyCase) {
    for (const auto& c :
         {Accepted<Theme>{R"("dark")", Theme::Dark}, Accepted<Theme>{R"("DARK")", Theme::Dark},
          Accepted<Theme>{R"("dArK")", Theme::Dark}, Accepted<Theme>{R"("light")", Theme::Light},
          Accepted<Theme>{R"("dark ")", Theme::Light}, Accepted<Theme>{R"("darker")", Theme::Light},
          Accepted<Theme>{R"("")", Theme::Light}}) {
        const auto read = read_field("theme", c.json);
        ASSERT_TRUE(read) << c.json;
        EXPECT_EQ(read->theme, c.value) << c.json;
    }
}

// Only "transparent" and "overlay", in any case, select their styles; any other string, including
// "hidden" and "overlay2", falls back to Visible.
TEST(WindowValueForms, TitleBarStyleInAnyCaseAndVisibleOtherwise) {
    using S = TitleBarStyle;
    for (const auto& c :
         {Accepted<S>{R"("transparent")", S::Transparent},
          Accepted<S>{R"("Transparent")", S::Transparent}, Accepted<S>{R"("OVERLAY")", S::Overlay},
          Accepted<S>{R"("visible")", S::Visible}, Accepted<S>{R"("hidden")", S::Visible},
          Accepted<S>{R"("overlay2")", S::Visible}}) {
        const auto read = read_field("title-bar-style", c.json);
        ASSERT_TRUE(read) << c.json;
        EXPECT_EQ(read->titleBarStyle, c.value) << c.json;
    }
}

// Unlike theme and title bar style, these enums accept only their exact names and refuse every
// other string with an unknown-variant fault.
TEST(WindowValueForms, BackgroundThrottlingAndScrollBarStyleNamesAreExact) {
    using T = BackgroundThrottling;
    for (const auto& c :
         {Accepted<T>{R"("disabled")", T::Disabled}, Accepted<T>{R"("suspend")", T::Suspend},
          Accepted<T>{R"("throttle")", T::Throttle}}) {
        const auto read = read_field("backgroundThrottling", c.json);
        ASSERT_TRUE(read) << c.json;
        EXPECT_EQ(read->backgroundThrottling, c.value);
    }
    for (const auto& c :
         {Accepted<ScrollBarStyle>{R"("default")", ScrollBarStyle::Default},
          Accepted<ScrollBarStyle>{R"("fluentOverlay")", ScrollBarStyle::FluentOverlay}}) {
        const auto read = read_field("scroll-bar-style", c.json);
        ASSERT_TRUE(read) << c.json;
        EXPECT_EQ(read->scrollBarStyle, c.value);
    }

    const auto refused = read_field("backgroundThrottling", R"("Disabled")");
    ASSERT_FALSE(refused);
    // Column 35 is the closing quote of "Disabled": the 20-letter key fills columns 3 to 22 and
    // the value's letters 27 to 34.
    EXPECT_EQ(refused.error().message(),
              "unknown variant `Disabled`, expected one of `disabled`, `suspend`, `throttle` "
              "at line 1 column 35");
    expect_refused("scrollBarStyle", {R"("fluent-overlay")", "unknown variant `fluent-overlay`"});
    expect_refused("scrollBarStyle", {R"("Default")", "unknown variant `Default`"});
    expect_refused("backgroundThrottling", {"1", "invalid type: integer `1`, expected a string"});
}

// Colours come as "#" with 3, 6 or 8 hex digits, a list of 3 or 4 channels, or an object with red,
// green, blue and optional alpha in any order; alpha defaults to 255. The short form doubles each
// digit, so "#0af" gives 0x00, 0xaa, 0xff, and eight digits end with alpha, so "#05966980" has
// 0x80 = 128.
TEST(WindowValueForms, ColoursAsTextListOrObject) {
    for (const auto& c : {
             Accepted<Color>{R"("#059669")", {5, 150, 105, 255}},
             Accepted<Color>{R"("#0af")", {0x00, 0xaa, 0xff, 255}},
             Accepted<Color>{R"("#ABCDEF")", {0xab, 0xcd, 0xef, 255}},
             Accepted<Color>{R"("#05966980")", {5, 150, 105, 128}},
             Accepted<Color>{R"("#00000000")", {0, 0, 0, 0}},
             Accepted<Color>{"[5, 150, 105]", {5, 150, 105, 255}},
             Accepted<Color>{"[5, 150, 105, 0]", {5, 150, 105, 0}},
             Accepted<Color>{R"({"red": 5, "green": 150, "blue": 105})", {5, 150, 105, 255}},
             Accepted<Color>{R"({"alpha": 7, "blue": 3, "green": 2, "red": 1})", {1, 2, 3, 7}},
         }) {
        const auto read = read_field("background-color", c.json);
        ASSERT_TRUE(read) << c.json << ": " << read.error().message();
        EXPECT_EQ(read->backgroundColor, c.value) << c.json;
    }
}

// Text needs the "#" and exactly 3, 6 or 8 hex digits, so 4, 5 and 7 digits, non-hex letters,
// spaces and a bare "#" fail. Channels must be integers from 0 to 255, lists 3 or 4 long, and
// objects must use the full channel names with no extra key.
TEST(WindowValueForms, ColoursOfNoFormAreRefused) {
    for (const auto& c : {
             Refused{R"("059669")", "invalid value: string \"059669\", expected a colour"},
             Refused{R"("#05966")", "invalid value"},
             Refused{R"("#1234")", "invalid value"},
             Refused{R"("#0596691")", "invalid value"},
             Refused{R"("#ggg")", "invalid value"},
             Refused{R"("# 12")", "invalid value"},
             Refused{R"("")", "invalid value"},
             Refused{R"("#")", "invalid value"},
             Refused{"[1, 2]", "invalid length 2, expected 3 or 4 colour channels"},
             Refused{"[1, 2, 3, 4, 5]", "invalid length 5"},
             Refused{"[256, 0, 0]", "invalid value: integer `256`, expected u8"},
             Refused{"[-1, 0, 0]", "invalid value: integer `-1`, expected u8"},
             Refused{"[1.5, 0, 0]", "invalid type: floating point `1.5`, expected u8"},
             Refused{R"(["1", 0, 0])", "invalid type: string \"1\", expected u8"},
             Refused{R"({"red": 1, "green": 2})", "missing field `blue`"},
             Refused{R"({"red": 1, "green": 2, "blue": 3, "x": 1})", "unknown field `x`"},
             Refused{R"({"r": 1, "g": 2, "b": 3})", "missing field `red`"},
             Refused{R"({"red": 1, "green": 2, "blue": 300})", "invalid value: integer `300`"},
             Refused{"5", "invalid type: integer `5`, expected a colour"},
             Refused{"true", "invalid type: boolean `true`, expected a colour"},
         }) {
        expect_refused("backgroundColor", c);
    }
}

// The colour is given in list form without alpha, so it gains alpha 255.
TEST(WindowValueForms, WindowEffects) {
    const auto full = read_field("windowEffects", R"({"effects": ["mica", "blur", "fullScreenUI"],
        "state": "followsWindowActiveState", "radius": 4.5, "color": [1, 2, 3]})");
    ASSERT_TRUE(full) << full.error().message();
    EXPECT_EQ(full->windowEffects,
              (WindowEffects{.effects = {Effect::Mica, Effect::Blur, Effect::FullScreenUi},
                             .state = EffectState::FollowsWindowActiveState,
                             .radius = 4.5,
                             .color = Color{1, 2, 3, 255}}));

    // An empty list with null state and radius equals a default WindowEffects, so null leaves
    // those members empty.
    const auto bare =
        read_field("window-effects", R"({"effects": [], "state": null, "radius": null})");
    ASSERT_TRUE(bare) << bare.error().message();
    EXPECT_EQ(bare->windowEffects, WindowEffects{});

    // The 27 names are listed in the order of the Effect enumerators, as the loop checks by
    // casting each index, so reordering either the enum or the name table shows up here.
    const auto all_names = read_field("windowEffects", R"({"effects": ["appearanceBased",
        "light", "dark", "mediumLight", "ultraDark", "titlebar", "selection", "menu", "popover",
        "sidebar", "headerView", "sheet", "windowBackground", "hudWindow", "fullScreenUI",
        "tooltip", "contentBackground", "underWindowBackground", "underPageBackground", "mica",
        "micaDark", "micaLight", "tabbed", "tabbedDark", "tabbedLight", "blur", "acrylic"],
        "state": "inactive"})");
    ASSERT_TRUE(all_names) << all_names.error().message();
    ASSERT_EQ(all_names->windowEffects->effects.size(), 27u);
    for (std::size_t i = 0; i < 27; ++i) {
        EXPECT_EQ(all_names->windowEffects->effects[i], static_cast<Effect>(i));
    }

    // effects is required; effect and state names are exact and case-sensitive; color follows the
    // colour rules, so "#12" fails; unknown keys and a list in place of the object are refused.
    for (const auto& c : {
             Refused{R"({"state": "active"})", "missing field `effects`"},
             Refused{R"({"effects": ["Mica"]})", "unknown variant `Mica`, expected one of"},
             Refused{R"({"effects": "mica"})", "invalid type: string \"mica\", expected a list"},
             Refused{R"({"effects": [], "state": "Active"})", "unknown variant `Active`"},
             Refused{R"({"effects": [], "radius": "4"})", "invalid type: string \"4\""},
             Refused{R"({"effects": [], "color": "#12"})", "invalid value"},
             Refused{R"({"effects": [], "blur": true})", "unknown field `blur`"},
             Refused{"[]", "invalid type: sequence, expected window effects"},
         }) {
        expect_refused("windowEffects", c);
    }
}

// The value is a boolean or a margin object whose width and height are unsigned 32-bit integers;
// 4294967295 is the largest accepted and 4294967296 is out of range.
TEST(WindowValueForms, PreventOverflowIsAFlagOrAMargin) {
    for (const auto& c : {
             Accepted<PreventOverflow>{"true", true},
             Accepted<PreventOverflow>{"false", false},
             Accepted<PreventOverflow>{R"({"width": 10, "height": 4294967295})",
                                       OverflowMargin{10, 4294967295u}},
         }) {
        const auto read = read_field("prevent-overflow", c.json);
        ASSERT_TRUE(read) << c.json << ": " << read.error().message();
        EXPECT_EQ(read->preventOverflow, c.value) << c.json;
    }
    for (const auto& c : {
             Refused{R"({"width": 10})", "missing field `height`"},
             Refused{R"({"width": -1, "height": 0})", "invalid value: integer `-1`, expected u32"},
             Refused{R"({"width": 4294967296, "height": 0})", "invalid value"},
             Refused{R"({"width": 1, "height": 2, "depth": 3})", "unknown field `depth`"},
             Refused{R"({"width": 1.5, "height": 2})", "invalid type: floating point `1.5`"},
             Refused{R"("yes")", "invalid type: string \"yes\", expected a boolean or a margin"},
             Refused{"0", "invalid type: integer `0`"},
         }) {
        expect_refused("preventOverflow", c);
    }
}

// A position needs both x and y in any order and no other key; -1 and 2.5 show that integers and
// fractions both read.
TEST(WindowValueForms, PositionsIdentifiersAndProxyAddresses) {
    const auto position = read_field("trafficLightPosition", R"({"y": 2.5, "x": -1})");
    ASSERT_TRUE(position) << position.error().message();
    EXPECT_EQ(position->trafficLightPosition, (Position{-1, 2.5}));
    expect_refused("trafficLightPosition", {R"({"x": 1})", "missing field `y`"});
    expect_refused("trafficLightPosition", {R"({"x": 1, "y": 2, "z": 3})", "unknown field `z`"});
    expect_refused("trafficLightPosition",
                   {"[1, 2]", "invalid type: sequence, expected a position"});

    // An identifier must be a list of exactly 16 integers, each from 0 to 255; a string, even of
    // 16 characters, is refused by type.
    expect_refused("dataStoreIdentifier", {"[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14]",
                                           "invalid length 15, expected 16 bytes"});
    expect_refused("dataStoreIdentifier",
                   {"[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,256]", "invalid value: integer `256`"});
    expect_refused("dataStoreIdentifier", {R"("0123456789abcdef")", "invalid type: string"});

    // A non-http scheme and an explicit port are kept as given in the stored address.
    const auto proxy = read_field("proxy-url", R"("socks5://127.0.0.1:1080")");
    ASSERT_TRUE(proxy) << proxy.error().message();
    EXPECT_EQ(proxy->proxyUrl->href(), "socks5://127.0.0.1:1080");
    // Port 99999 is above 65535, so the text does not parse as an address and the fault names the
    // form expected.
    expect_refused(
        "proxyUrl",
        {R"("http://proxy.example:99999")",
         "invalid value: string \"http://proxy.example:99999\", expected a web address ("});
    expect_refused("proxyUrl", {R"("not a url")", "invalid value"});
}

}  // namespace
}  // namespace kandrel::window
