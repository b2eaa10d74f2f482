/*
 * Tests read_window_definition, which reads JSON text, or a json::Value built in code, into a
 * WindowDefinition, and the table of accepted key spellings for each WindowField. field_samples
 * gives one non-default JSON value per field along with the change it must make to a default
 * definition. The tests apply that change to a fresh definition and compare it with what the
 * reader returns. Other tests cover unknown and duplicate keys, null, values of the wrong type and
 * malformed text, with error messages that carry a line and column when the input is text.
 */
#include "context/window/window_definition_reader.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "context/window/window_field.hpp"
#include "support/url/url.hpp"

namespace kandrel::window {
namespace {

// Key and value are pasted in raw, so the value must already be valid JSON text and the key must
// need no escaping.
std::string object_with(std::string_view key, std::string_view value) {
    return "{\"" + std::string{key} + "\": " + std::string{value} + "}";
}

// One non-default value for each field, and what reading it must change.
struct FieldSample {
    // The field the sample targets; the tests read it under every spelling window_field_spellings
    // gives for it.
    WindowField field;
    const char* json;
    // Applied to a default definition, gives the definition that reading json must produce.
    std::function<void(WindowDefinition&)> expect;
};

// The list must hold one entry per field, because EverySpellingSelectsItsField asserts its size
// equals window_field_count; each value differs from the default, so a reader that ignores the key
// is caught.
std::vector<FieldSample> field_samples() {
    using F = WindowField;
    // value() throws when the text does not parse, which aborts the test rather than comparing
    // against an empty address.
    const auto address = [](const char* text) { return url::parse(text).value(); };
    return {
        {F::label, R"("second")", [](auto& w) { w.label = "second"; }},
        {F::create, "false", [](auto& w) { w.create = false; }},
        {F::url, R"("page.html")", [](auto& w) { w.url = AppPath{"page.html"}; }},
        {F::userAgent, R"("agent")", [](auto& w) { w.userAgent = "agent"; }},
        {F::dragDropEnabled, "false", [](auto& w) { w.dragDropEnabled = false; }},
        {F::center, "true", [](auto& w) { w.center = true; }},
        {F::x, "10", [](auto& w) { w.x = 10; }},
        {F::y, "-20.5", [](auto& w) { w.y = -20.5; }},
        {F::width, "1024", [](auto& w) { w.width = 1024; }},
        {F::height, "700.25", [](auto& w) { w.height = 700.25; }},
        {F::minWidth, "1", [](auto& w) { w.minWidth = 1; }},
        {F::minHeight, "2", [](auto& w) { w.minHeight = 2; }},
        {F::maxWidth, "3", [](auto& w) { w.maxWidth = 3; }},
        {F::maxHeight, "4", [](auto& w) { w.maxHeight = 4; }},
        {F::preventOverflow, "true", [](auto& w) { w.preventOverflow = PreventOverflow{true}; }},
        {F::resizable, "false", [](auto& w) { w.resizable = false; }},
        {F::maximizable, "false", [](auto& w) { w.maximizable = false; }},
        {F::minimizable, "false", [](auto& w) { w.minimizable = false; }},
        {F::closable, "false", [](auto& w) { w.closable = false; }},
        {F::title, R"("Title")", [](auto& w) { w.title = "Title"; }},
        {F::fullscreen, "true", [](auto& w) { w.fullscreen = true; }},
        {F::focus, "false", [](auto& w) { w.focus = false; }},
        {F::focusable, "false", [](auto& w) { w.focusable = false; }},
        {F::transparent, "true", [](auto& w) { w.transparent = true; }},
        {F::maximized, "true", [](auto& w) { w.maximized = true; }},
        {F::visible, "false", [](auto& w) { w.visible = false; }},
        {F::decorations, "false", [](auto& w) { w.decorations = false; }},
        {F::alwaysOnBottom, "true", [](auto& w) { w.alwaysOnBottom = true; }},
        {F::alwaysOnTop, "true", [](auto& w) { w.alwaysOnTop = true; }},
        {F::visibleOnAllWorkspaces, "true", [](auto& w) { w.visibleOnAllWorkspaces = true; }},
        {F::contentProtected, "true", [](auto& w) { w.contentProtected = true; }},
        {F::skipTaskbar, "true", [](auto& w) { w.skipTaskbar = true; }},
        {F::windowClassname, R"("Cls")", [](auto& w) { w.windowClassname = "Cls"; }},
        {F::theme, R"("dark")", [](auto& w) { w.theme = Theme::Dark; }},
        {F::titleBarStyle, R"("overlay")",
         [](auto& w) { w.titleBarStyle = TitleBarStyle::Overlay; }},
        {F::trafficLightPosition, R"({"x": 1, "y": 2})",
         [](auto& w) {
             // Position takes x then y, matching the members of the JSON object.
             w.trafficLightPosition = Position{1, 2};
         }},
        {F::hiddenTitle, "true", [](auto& w) { w.hiddenTitle = true; }},
        {F::acceptFirstMouse, "true", [](auto& w) { w.acceptFirstMouse = true; }},
        {F::tabbingIdentifier, R"("tab")", [](auto& w) { w.tabbingIdentifier = "tab"; }},
        {F::additionalBrowserArgs, R"("--a")", [](auto& w) { w.additionalBrowserArgs = "--a"; }},
        {F::shadow, "false", [](auto& w) { w.shadow = false; }},
        {F::windowEffects, R"({"effects": ["mica"]})",
         [](auto& w) { w.windowEffects = WindowEffects{.effects = {Effect::Mica}}; }},
        {F::incognito, "true", [](auto& w) { w.incognito = true; }},
        {F::parent, R"("owner")", [](auto& w) { w.parent = "owner"; }},
        {F::proxyUrl, R"("http://proxy.example:3128")",
         [address](auto& w) { w.proxyUrl = address("http://proxy.example:3128"); }},
        {F::zoomHotkeysEnabled, "true", [](auto& w) { w.zoomHotkeysEnabled = true; }},
        {F::browserExtensionsEnabled, "true", [](auto& w) { w.browserExtensionsEnabled = true; }},
        {F::useHttpsScheme, "true", [](auto& w) { w.useHttpsScheme = true; }},
        {F::devtools, "false", [](auto& w) { w.devtools = false; }},
        {F::backgroundColor, R"("#059669")",
         [](auto& w) {
             // "#059669" reads as red 0x05 = 5, green 0x96 = 150 and blue 0x69 = 105; with six hex
             // digits alpha is 255.
             w.backgroundColor = Color{5, 150, 105, 255};
         }},
        {F::backgroundThrottling, R"("suspend")",
         [](auto& w) { w.backgroundThrottling = BackgroundThrottling::Suspend; }},
        {F::javascriptDisabled, "true", [](auto& w) { w.javascriptDisabled = true; }},
        {F::allowLinkPreview, "false", [](auto& w) { w.allowLinkPreview = false; }},
        {F::disableInputAccessoryView, "true", [](auto& w) { w.disableInputAccessoryView = true; }},
        {F::dataDirectory, R"("C:\\data")", [](auto& w) { w.dataDirectory = "C:\\data"; }},
        {F::dataStoreIdentifier, "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,255]",
         [](auto& w) {
             // Sixteen entries with 0 and 255 at the two ends of the byte range; the value-form
             // tests show that 15 entries or a value of 256 are refused.
             w.dataStoreIdentifier =
                 DataStoreIdentifier{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255};
         }},
        {F::scrollBarStyle, R"("fluentOverlay")",
         [](auto& w) { w.scrollBarStyle = ScrollBarStyle::FluentOverlay; }},
        {F::activityName, R"("a")", [](auto& w) { w.activityName = "a"; }},
        {F::createdByActivityName, R"("b")", [](auto& w) { w.createdByActivityName = "b"; }},
        {F::requestedBySceneIdentifier, R"("c")",
         [](auto& w) { w.requestedBySceneIdentifier = "c"; }},
        {F::generalAutofillEnabled, "false", [](auto& w) { w.generalAutofillEnabled = false; }},
    };
}

// For each field, the first spelling must equal window_field_keys() at the same index, and the
// rest must follow the kebab-case rule traced below.
TEST(WindowFieldSpellings, NinetySevenSpellingsByTheKebabCaseRule) {
    std::set<std::string_view> all;
    for (std::size_t i = 0; i < window_field_count; ++i) {
        // The loop treats the enumerators as running from 0 to window_field_count - 1 in the same
        // order as the key table.
        const auto field = static_cast<WindowField>(i);
        const auto spellings = window_field_spellings(field);
        ASSERT_FALSE(spellings.empty());
        const std::string_view key = spellings.front();
        EXPECT_EQ(window_field_keys()[i], key);

        std::vector<std::string> wanted{std::string{key}};
        std::string kebab;
        // Each capital becomes a dash and its lower-case letter, so "titleBarStyle" gives
        // "title-bar-style"; a key with no capital, such as "label", yields itself and gains no
        // second spelling.
        for (const char c : key) {
            if (c >= 'A' && c <= 'Z') {
                kebab += '-';
                kebab += static_cast<char>(c - 'A' + 'a');
            } else {
                kebab += c;
            }
        }
        // windowClassname is the exception: it has a capital but no kebab spelling, which is why
        // "window-classname" is refused as an unknown field.
        if (kebab != key && key != "windowClassname") {
            wanted.push_back(kebab);
        }
        // Only this key takes a third, snake-case spelling, listed after the kebab one.
        if (key == "disableInputAccessoryView") {
            wanted.emplace_back("disable_input_accessory_view");
        }
        EXPECT_EQ(std::vector<std::string>(spellings.begin(), spellings.end()), wanted);
        all.insert(spellings.begin(), spellings.end());
    }
    // The set counts distinct spellings across all fields, so a spelling shared by two fields
    // would lower it below 97.
    EXPECT_EQ(all.size(), 97u);
    // Every value below window_field_count has spellings, so 61 lies beyond the fields; such a
    // value yields an empty list rather than failing.
    EXPECT_TRUE(window_field_spellings(static_cast<WindowField>(61)).empty());
}

TEST(ReadWindowDefinition, EverySpellingSelectsItsField) {
    const auto samples = field_samples();
    ASSERT_EQ(samples.size(), window_field_count);
    for (const auto& sample : samples) {
        WindowDefinition expected;
        sample.expect(expected);
        // Guards the sample table: an expect that left the definition unchanged would let the
        // comparison below pass even if the reader ignored the key.
        ASSERT_NE(expected, WindowDefinition{}) << "sample leaves the default";
        // Every spelling of a field must yield the same definition, so the aliases differ only in
        // the key.
        for (const auto spelling : window_field_spellings(sample.field)) {
            const auto read = read_window_definition(object_with(spelling, sample.json));
            ASSERT_TRUE(read) << spelling << ": " << read.error().message();
            EXPECT_EQ(*read, expected) << spelling;
        }
    }
}

// One object holds every field under its first spelling while each sample's change is applied to
// one expected definition; as each sample touches its own field, the changes do not interfere. The
// empty object, with whitespace around it, must read as the default.
TEST(ReadWindowDefinition, AllFieldsAtOnceAndTheEmptyObject) {
    std::string text = "{";
    WindowDefinition expected;
    for (const auto& sample : field_samples()) {
        // Text longer than the opening brace means a member is already written, so a comma must
        // come first.
        text += (text.size() > 1 ? ", \"" : "\"") +
                std::string{window_field_keys()[static_cast<std::size_t>(sample.field)]} +
                "\": " + sample.json;
        sample.expect(expected);
    }
    text += "}";
    const auto read = read_window_definition(text);
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(*read, expected);

    const auto empty = read_window_definition(" { } ");
    ASSERT_TRUE(empty) << empty.error().message();
    EXPECT_EQ(*empty, WindowDefinition{});
}

// Near misses: wrong case, underscores where dashes are wanted, a mixed separator, an empty key
// and a trailing space. The fault text also lists the accepted keys, starting with label, create
// and url.
TEST(ReadWindowDefinition, KeysOfNoFieldAreRefused) {
    for (const char* key : {"window-classname", "windowClassName", "user_agent", "Label", "",
                            "disable-input_accessory-view", "min_width", "userAgent "}) {
        const auto read = read_window_definition(object_with(key, "\"x\""));
        ASSERT_FALSE(read) << key;
        EXPECT_TRUE(read.error().fault.starts_with("unknown field `" + std::string{key} +
                                                   "`, expected one of `label`, `create`, `url`"))
            << read.error().fault;
    }
    const auto read = read_window_definition(R"({"window-classname": "x"})");
    ASSERT_FALSE(read);
    // Column 19 is the closing quote of the key: the brace is column 1, the opening quote 2, and
    // the 16 letters of window-classname fill 3 to 18.
    EXPECT_TRUE(read.error().message().ends_with(" at line 1 column 19")) << read.error().message();
}

// A field counts once whatever spelling names it, so a second key for it is refused; the message
// names the second key as written and points at its closing quote, as in column 22 for the second
// "title".
TEST(ReadWindowDefinition, AFieldGivenTwiceIsRefusedWhateverTheSpellings) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (const auto& c : {
             Case{R"({"userAgent": "a", "user-agent": "b"})",
                  "duplicate field `user-agent` at line 1 column 31"},
             Case{R"({"user-agent": "a", "userAgent": "b"})",
                  "duplicate field `userAgent` at line 1 column 31"},
             Case{R"({"disable_input_accessory_view": true, "disable-input-accessory-view": true})",
                  "duplicate field `disable-input-accessory-view` at line 1 column 69"},
             Case{R"({"title": "a", "title": "b"})", "duplicate field `title` at line 1 column 22"},
         }) {
        const auto read = read_window_definition(c.text);
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error().message(), c.message);
    }
}

// Optional fields accept null and stay empty, so this object of nulls reads as the default
// definition.
TEST(ReadWindowDefinition, NullLeavesOptionalFieldsAbsentAndIsRefusedElsewhere) {
    std::string text = "{";
    for (const auto* key : {"userAgent",
                            "x",
                            "y",
                            "minWidth",
                            "minHeight",
                            "maxWidth",
                            "maxHeight",
                            "preventOverflow",
                            "windowClassname",
                            "theme",
                            "trafficLightPosition",
                            "tabbingIdentifier",
                            "additionalBrowserArgs",
                            "windowEffects",
                            "parent",
                            "proxyUrl",
                            "devtools",
                            "backgroundColor",
                            "backgroundThrottling",
                            "dataDirectory",
                            "dataStoreIdentifier",
                            "activityName",
                            "createdByActivityName",
                            "requestedBySceneIdentifier"}) {
        text += (text.size() > 1 ? ", \"" : "\"") + std::string{key} + "\": null";
    }
    text += "}";
    const auto read = read_window_definition(text);
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(*read, WindowDefinition{});

    // These fields hold plain values with no empty state, so null is refused with a type error.
    for (const char* key : {"label", "create", "url", "width", "title", "titleBarStyle",
                            "scrollBarStyle", "shadow"}) {
        const auto refused = read_window_definition(object_with(key, "null"));
        ASSERT_FALSE(refused) << key;
        EXPECT_TRUE(refused.error().fault.starts_with("invalid type: null, expected "))
            << refused.error().fault;
    }
}

// Each fault names the JSON type found and what the field expected, with numbers expected as f64
// even for width; the column is the last character of the offending value, such as the closing
// quote of "yes" at 16, and a top-level non-object expects a window definition.
TEST(ReadWindowDefinition, ValuesOfTheWrongTypeAreRefused) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (const auto& c : {
             Case{R"({"create": "yes"})",
                  R"(invalid type: string "yes", expected a boolean at line 1 column 16)"},
             Case{R"({"label": true})",
                  "invalid type: boolean `true`, expected a string at line 1 column 14"},
             Case{R"({"width": "800"})",
                  R"(invalid type: string "800", expected f64 at line 1 column 15)"},
             Case{R"({"x": [1]})", "invalid type: sequence, expected f64 at line 1 column 9"},
             Case{R"({"devtools": 1})",
                  "invalid type: integer `1`, expected a boolean at line 1 column 14"},
             Case{R"({"userAgent": {}})",
                  "invalid type: map, expected a string at line 1 column 16"},
             Case{R"({"url": 5})",
                  "invalid type: integer `5`, expected a string at line 1 column 9"},
             Case{R"({"theme": false})",
                  "invalid type: boolean `false`, expected a string at line 1 column 15"},
             Case{"[]", "invalid type: sequence, expected a window definition at line 1 column 2"},
             Case{
                 R"("main")",
                 R"(invalid type: string "main", expected a window definition at line 1 column 6)"},
         }) {
        const auto read = read_window_definition(c.text);
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error().message(), c.message);
    }
}

TEST(ReadWindowDefinition, TextThatIsNotJsonIsRefused) {
    // Empty text, an unclosed object, a missing value, a trailing comma and content after the
    // object each fail with a position.
    for (const char* text : {"", "{", R"({"label": })", R"({"label": "a",})", "{} {}"}) {
        const auto read = read_window_definition(text);
        ASSERT_FALSE(read) << text;
        EXPECT_TRUE(read.error().position) << text;
    }
}

// A value built in code has no source positions, so the message lacks the line and column suffix;
// kebab keys like "min-width" and integers for f64 fields are accepted here as in text.
TEST(ReadWindowDefinition, ReadsAValueBuiltInCodeWithoutPositions) {
    const json::Value value = {{"label", "side"}, {"min-width", 300}};
    const auto read = read_window_definition(json::ValueRef{value});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->label, "side");
    EXPECT_EQ(read->minWidth, 300);

    const json::Value wrong = {{"label", 1}};
    const auto refused = read_window_definition(json::ValueRef{wrong});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "invalid type: integer `1`, expected a string");
}

}  // namespace
}  // namespace kandrel::window
