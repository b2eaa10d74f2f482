/*
 * Checks what the shell hands its page bridge when windows are created and raise events. A
 * RecordingBridge plugin stores each emit_window_event call, and the fixture runs an application
 * whose setup hook may raise events on the fake platform and then requests exit. Tests compare the
 * stored window label, event name and JSON payload with exact strings, which pins the field order,
 * the number format and the escaping of each payload.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/shell/application.hpp"
#include "src/shell/builder.hpp"
#include "src/shell/page_bridge.hpp"
#include "tests/shell/shell_fixture.hpp"

namespace kandrel::shell {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// operator<< lets gtest print mismatched entries readably; operator== compares all three fields.
struct Emitted {
    std::string window;
    std::string event;
    std::string payload;

    friend bool operator==(const Emitted&, const Emitted&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Emitted& e) {
        return out << e.window << " " << e.event << " " << e.payload;
    }
};

// The shell's page bridge, reduced to what the shell hands it.
class RecordingBridge final : public Plugin, public PageBridge {
  public:
    // The bridge keeps a reference, so the vector must outlive the application; the fixture member
    // does.
    explicit RecordingBridge(std::vector<Emitted>& emitted)
        : Plugin{PluginName::make("bridge").value()}, emitted_{emitted} {}
    void add_endpoints(const AppHandle&, platform::WebViewSpec&) override {}
    void emit_window_event(const AppHandle&, std::string_view window_label, std::string_view event,
                           std::string_view payload_json) override {
        emitted_.push_back(
            {std::string{window_label}, std::string{event}, std::string{payload_json}});
    }
    // Every listen query is answered false, yet the events in these tests still arrive, so this
    // emission does not depend on listeners.
    [[nodiscard]] bool window_listens(std::string_view, std::string_view,
                                      std::string_view) const override {
        return false;
    }
    void forget_web_view(std::string_view) override {}

  private:
    std::vector<Emitted>& emitted_;
};

class WindowHostEvents : public ::testing::Test {
  protected:
    void run(std::vector<window::WindowDefinition> windows, std::function<void()> body = {}) {
        ShellBuilder builder = create_shell_builder(platform);
        register_plugin(builder, std::make_unique<RecordingBridge>(emitted));
        builder.set_setup_hook(
            [body = std::move(body)](const AppHandle& app) -> std::expected<void, std::string> {
                // body is empty when the caller passes nothing, so the hook then only requests
                // exit.
                if (body) {
                    body();
                }
                // Exit is requested after body, so events raised in body are handled before run()
                // returns.
                app.request_exit();
                return {};
            });
        auto application = build_application(std::move(builder),
                                             testing::context_with(std::move(windows), platform));
        ASSERT_TRUE(application.has_value());
        (void)application->run();
    }

    std::shared_ptr<fakes::FakePlatform> platform = std::make_shared<fakes::FakePlatform>();
    std::vector<Emitted> emitted;
};

TEST_F(WindowHostEvents, EveryWindowAndItsWebViewAreAnnouncedWithTheirLabels) {
    // Each window's window-created comes before its webview-created, and the windows appear in
    // configuration order.
    run({testing::window_named("main"), testing::window_named("tool")});
    EXPECT_THAT(emitted,
                ElementsAre(Emitted{"main", "corvel://window-created", R"({"label":"main"})"},
                            Emitted{"main", "corvel://webview-created", R"({"label":"main"})"},
                            Emitted{"tool", "corvel://window-created", R"({"label":"tool"})"},
                            Emitted{"tool", "corvel://webview-created", R"({"label":"tool"})"}));
}

// Each payload is the one the page API's handler reads: onResized a PhysicalSize, onMoved a
// PhysicalPosition, onDragDropEvent paths and a position.
TEST_F(WindowHostEvents, EachWindowEventBecomesItsHostEventWithThePayloadThePageReads) {
    struct Case {
        platform::WindowEvent raised;
        const char* event;
        const char* payload;
    };
    using platform::DragKind;
    // Rules pinned by the table: drag-over leaves out paths, a drop with no paths still carries
    // "paths":[], drag-leave and focus changes carry null, and backslashes and quotes in paths are
    // JSON-escaped.
    const std::vector<Case> cases = {
        {platform::Resized{{1024, 700}}, "corvel://resize", R"({"width":1024,"height":700})"},
        {platform::Moved{{-1920, -8}}, "corvel://move", R"({"x":-1920,"y":-8})"},
        {platform::Focused{true}, "corvel://focus", "null"},
        {platform::Focused{false}, "corvel://blur", "null"},
        {platform::ScaleChanged{1.5, {1536, 1050}}, "corvel://scale-change",
         R"({"scaleFactor":1.5,"size":{"width":1536,"height":1050}})"},
        {platform::ThemeChanged{platform::Appearance::Dark}, "corvel://theme-changed", R"("dark")"},
        {platform::ThemeChanged{platform::Appearance::Light}, "corvel://theme-changed",
         R"("light")"},
        {platform::Dragged{DragKind::Enter, {"C:\\a b\\\"q\".txt", "/x/\xC3\xA9"}, {3, -4}},
         "corvel://drag-enter",
         R"({"paths":["C:\\a b\\\"q\".txt","/x/)"
         "\xC3\xA9"
         R"("],"position":{"x":3,"y":-4}})"},
        {platform::Dragged{DragKind::Over, {}, {10, 20}}, "corvel://drag-over",
         R"({"position":{"x":10,"y":20}})"},
        // A path that is not UTF-8 still gives JSON the page can read.
        {platform::Dragged{DragKind::Drop, {"bad\xFF"}, {0, 0}}, "corvel://drag-drop",
         R"({"paths":["bad)"
         "\xEF\xBF\xBD"
         R"("],"position":{"x":0,"y":0}})"},
        {platform::Dragged{DragKind::Drop, {}, {5, 6}}, "corvel://drag-drop",
         R"({"paths":[],"position":{"x":5,"y":6}})"},
        {platform::Dragged{DragKind::Leave, {}, {}}, "corvel://drag-leave", "null"},
    };
    run({testing::window_named("main")}, [&] {
        // Clearing removes the creation announcements, so only the raised events are compared, one
        // per case and in order.
        emitted.clear();
        for (const Case& c : cases) {
            platform->window("main")->raise(c.raised);
        }
    });
    ASSERT_EQ(emitted.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(emitted[i], (Emitted{"main", cases[i].event, cases[i].payload}));
    }
}

TEST_F(WindowHostEvents, TheCloseRequestAndTheEndAreEmittedOnceEach) {
    run({testing::window_named("main")}, [&] {
        emitted.clear();
        // A single user close yields close-requested and then destroyed, each exactly once.
        platform->window("main")->user_close();
    });
    EXPECT_THAT(emitted, ElementsAre(Emitted{"main", "corvel://close-requested", "null"},
                                     Emitted{"main", "corvel://destroyed", "null"}));
}

}  // namespace
}  // namespace kandrel::shell
