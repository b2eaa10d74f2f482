#include <gtest/gtest.h>

#include <string>

#include "src/ipc/event_name.hpp"
#include "src/ipc/event_scripts.hpp"
#include "src/ipc/event_target.hpp"
#include "src/ipc/listener_registry.hpp"
#include "support/json/write_json.hpp"

namespace kandrel::ipc {
namespace {

constexpr std::string_view kNameError =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

TEST(EventName, LettersAndDigitsOfAnyScriptAndFourMarks) {
    for (const std::string_view name :
         {"corvel://close-requested", "a_b-c/d:e", "x9", "\xC3\xA9t\xC3\xA9",  // été
          "\xD0\xBF\xD1\x80\xD0\xB8",                                          // при
          "\xE4\xBA\x8B\xE4\xBB\xB6",                                          // 事件
          "\xD9\xA3",                                                          // Arabic-Indic 3
          "\xE2\x85\xA7",                                                      // Roman numeral 8
          "\xC2\xBD",                                                          // ½
          ""}) {
        EXPECT_TRUE(is_valid_event_name(name)) << name;
        EXPECT_TRUE(check_event_name(name)) << name;
    }
    for (const std::string_view name :
         {"a b", "a.b", "a\tb", "a'b", "a\\b", "a\"b", "a;b", "\xF0\x9F\x98\x80",  // emoji
          "\xE2\x80\xA8",                                                          // U+2028
          "a\xFF"}) {
        EXPECT_FALSE(is_valid_event_name(name)) << name;
        EXPECT_EQ(check_event_name(name).error(), kNameError);
    }
}

TEST(EventTarget, WritesAndReadsTheTargetJson) {
    const std::vector<std::pair<EventTarget, std::string>> cases = {
        {{EventTargetKind::Any, ""}, R"({"kind":"Any"})"},
        {{EventTargetKind::App, ""}, R"({"kind":"App"})"},
        {{EventTargetKind::AnyLabel, "main"}, R"({"kind":"AnyLabel","label":"main"})"},
        {{EventTargetKind::Window, "main"}, R"({"kind":"Window","label":"main"})"},
        {{EventTargetKind::Webview, "w"}, R"({"kind":"Webview","label":"w"})"},
        {{EventTargetKind::WebviewWindow, "w"}, R"({"kind":"WebviewWindow","label":"w"})"},
    };
    for (const auto& [target, text] : cases) {
        EXPECT_EQ(json::write_json(event_target_json(target)), text);
        EXPECT_EQ(read_event_target(json::Value::parse(text)), target) << text;
    }
    EXPECT_EQ(read_event_target(json::Value::parse(R"({"kind":"Window"})")).error(),
              "missing field `label`");
    EXPECT_EQ(read_event_target(json::Value::parse(R"({"kind":"Tab"})")).error(),
              "unknown variant `Tab`, expected one of `Any`, `AnyLabel`, `App`, `Window`, "
              "`Webview`, `WebviewWindow`");
    EXPECT_FALSE(read_event_target(json::Value::parse("[]")));
}

TEST(EventTarget, WhichListenersHearAnEmission) {
    const EventTarget any{EventTargetKind::Any, ""};
    const EventTarget app{EventTargetKind::App, ""};
    const EventTarget any_main{EventTargetKind::AnyLabel, "main"};
    const EventTarget window_main{EventTargetKind::Window, "main"};
    const EventTarget webview_main{EventTargetKind::Webview, "main"};
    const EventTarget window_other{EventTargetKind::Window, "other"};
    EXPECT_TRUE(target_admits(any, window_other));
    EXPECT_TRUE(target_admits(window_main, any));
    EXPECT_TRUE(target_admits(any_main, webview_main));
    EXPECT_TRUE(target_admits(window_main, any_main));
    EXPECT_TRUE(target_admits(window_main, window_main));
    EXPECT_TRUE(target_admits(app, app));
    EXPECT_FALSE(target_admits(any_main, app));
    EXPECT_FALSE(target_admits(any_main, window_other));
    EXPECT_FALSE(target_admits(window_main, webview_main));
    EXPECT_FALSE(target_admits(window_main, window_other));
    EXPECT_FALSE(target_admits(app, window_main));
}

TEST(ListenerRegistry, RecordsPerWebViewWithApplicationWideIds) {
    ListenerRegistry registry;
    const EventTarget any{EventTargetKind::Any, ""};
    const EventTarget window_main{EventTargetKind::Window, "main"};
    EXPECT_EQ(registry.add("main", "corvel://resize", any), 0u);
    EXPECT_EQ(registry.add("side", "corvel://resize", window_main), 1u);
    EXPECT_EQ(registry.add("main", "corvel://move", any), 2u);
    EXPECT_EQ(registry.add("main", "corvel://resize", window_main), 3u);

    auto matches = registry.matching("corvel://resize", window_main);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].web_view_label, "main");
    EXPECT_EQ(matches[0].event_ids, (std::vector<std::uint32_t>{0, 3}));
    EXPECT_EQ(matches[1].web_view_label, "side");
    EXPECT_EQ(matches[1].event_ids, (std::vector<std::uint32_t>{1}));

    matches = registry.matching("corvel://resize", EventTarget{EventTargetKind::Window, "x"});
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].event_ids, (std::vector<std::uint32_t>{0}));

    EXPECT_TRUE(registry.remove("main", "corvel://resize", 0));
    EXPECT_FALSE(registry.remove("main", "corvel://resize", 0));
    EXPECT_FALSE(registry.remove("side", "corvel://move", 1));
    registry.remove_web_view("side");
    matches = registry.matching("corvel://resize", any);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].event_ids, (std::vector<std::uint32_t>{3}));
    EXPECT_TRUE(registry.matching("corvel://blur", any).empty());
    EXPECT_EQ(registry.add("side", "e", any), 4u);
}

TEST(EventScripts, ListenDefinesTheRecordUnderItsEventId) {
    const auto script =
        listen_script("corvel://resize", 4, EventTarget{EventTargetKind::Window, "main"}, 77);
    ASSERT_TRUE(script);
    EXPECT_EQ(*script,
              "(function () {"
              " if (!Object.prototype.hasOwnProperty.call(window, "
              "\"__internal_unstable_listeners_object_id__\")) {"
              " Object.defineProperty(window, \"__internal_unstable_listeners_object_id__\", "
              "{ value: Object.create(null) }); }"
              " const listeners = window[\"__internal_unstable_listeners_object_id__\"];"
              " if (!Object.prototype.hasOwnProperty.call(listeners, \"corvel://resize\")) {"
              " Object.defineProperty(listeners, \"corvel://resize\", "
              "{ value: Object.create(null) }); }"
              " Object.defineProperty(listeners[\"corvel://resize\"], 4, { value: { target: "
              "{\"kind\":\"Window\",\"label\":\"main\"}, handlerId: 77 }, configurable: true });"
              " })()");
    EXPECT_EQ(listen_script("a b", 0, EventTarget{}, 0).error(), kNameError);
}

TEST(EventScripts, EmitCallsTheDispatcherWithTheMatchingIds) {
    const std::uint32_t ids[] = {0, 3};
    EXPECT_EQ(emit_script("corvel://resize", R"({"width":800})", ids).value(),
              "(function () { const fn = window['__internal_unstable_listeners_function_id__']; "
              "fn && fn({event: 'corvel://resize', payload: {\"width\":800}}, [0,3]) })()");
    EXPECT_EQ(emit_script("e", "null", {}).value(),
              "(function () { const fn = window['__internal_unstable_listeners_function_id__']; "
              "fn && fn({event: 'e', payload: null}, []) })()");
    EXPECT_EQ(emit_script("x');alert(1);('", "null", ids).error(), kNameError);
}

}  // namespace
}  // namespace kandrel::ipc
