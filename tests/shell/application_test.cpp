#include "src/shell/application.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "src/shell/builder.hpp"
#include "support/fatal/standard_error.hpp"
#include "tests/shell/shell_fixture.hpp"

namespace kandrel::shell {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RecordingPlugin;

class ApplicationTest : public ::testing::Test {
  protected:
    ShellBuilder builder_with_plugins(std::initializer_list<const char*> names) {
        ShellBuilder builder = create_shell_builder(platform);
        for (const char* name : names) {
            register_plugin(builder, std::make_unique<RecordingPlugin>(name, platform));
        }
        return builder;
    }

    Application build(ShellBuilder builder, std::vector<window::WindowDefinition> windows) {
        auto application = build_application(std::move(builder),
                                             testing::context_with(std::move(windows), platform));
        EXPECT_TRUE(application.has_value()) << application.error().debug();
        return std::move(*application);
    }

    std::shared_ptr<fakes::FakePlatform> platform = std::make_shared<fakes::FakePlatform>();
};

TEST_F(ApplicationTest, BuildsRunsAndEndsWhenTheLastWindowCloses) {
    ShellBuilder builder = builder_with_plugins({"first", "second"});
    builder.set_setup_hook([this](const AppHandle& app) -> std::expected<void, std::string> {
        platform->record("setup hook");
        // The user closes the window once the application is up.
        platform->window("main")->user_close();
        EXPECT_FALSE(app.find_webview_window("main").has_value());
        return {};
    });
    Application application = build(std::move(builder), {testing::window_named("main")});

    // The build: loop first, then the plugins in list order; no window yet.
    EXPECT_THAT(platform->timeline(),
                ElementsAre("create event loop", "detect web view runtime",
                            "first: setup with 0 windows", "second: setup with 0 windows"));

    EXPECT_EQ(application.run(), 0);
    const auto timeline = platform->timeline();
    EXPECT_THAT(
        std::vector(timeline.begin() + 4, timeline.end()),
        ElementsAre("create window main", "create web view main", "first: window created main",
                    "second: window created main", "asset setup", "setup hook",
                    "first: close requested main", "second: close requested main",
                    "first: destroyed main", "second: destroyed main", "first: exit requested",
                    "second: exit requested", "first: exit", "second: exit",
                    "release web view main", "release window main (hidden)"));
    EXPECT_EQ(platform->live_windows(), 0U);
}

TEST_F(ApplicationTest, WindowsAreCreatedInListOrderOnlyWhenTheirCreateFlagIsSet) {
    ShellBuilder builder = create_shell_builder(platform);
    builder.set_setup_hook([this](const AppHandle& app) -> std::expected<void, std::string> {
        std::vector<std::string> labels;
        for (const WindowHandle& window : app.webview_windows()) {
            labels.push_back(window.label());
        }
        EXPECT_THAT(labels, ElementsAre("main", "third"));
        EXPECT_EQ(platform->web_view("third")->spec().label, "third");
        platform->loop()->post_quit_message();
        return {};
    });
    Application application = build(
        std::move(builder), {testing::window_named("main"), testing::window_named("second", false),
                             testing::window_named("third")});
    EXPECT_EQ(application.run(), 0);
}

TEST_F(ApplicationTest, AQuitMessageEndsTheLoopWithTheExitEventAndCodeZero) {
    ShellBuilder builder = builder_with_plugins({"only"});
    builder.set_setup_hook([this](const AppHandle&) -> std::expected<void, std::string> {
        platform->loop()->post_quit_message();
        return {};
    });
    Application application = build(std::move(builder), {testing::window_named("main")});
    EXPECT_EQ(application.run(), 0);
    const auto timeline = platform->timeline();
    EXPECT_EQ(std::count(timeline.begin(), timeline.end(), "only: exit requested"), 0);
    // The exit event, then pre_exit_cleanup hides and releases the window, which was still open.
    EXPECT_THAT(std::vector(timeline.end() - 3, timeline.end()),
                ElementsAre("only: exit", "release web view main", "release window main (hidden)"));
}

TEST_F(ApplicationTest, AnExitRequestFromAWorkerEndsWithItsCode) {
    ShellBuilder builder = create_shell_builder(platform);
    builder.set_setup_hook([](const AppHandle& app) -> std::expected<void, std::string> {
        EXPECT_TRUE(app.spawn([app] { app.request_exit(7); }));
        return {};
    });
    Application application = build(std::move(builder), {testing::window_named("main")});
    EXPECT_EQ(application.run(), 7);
}

TEST_F(ApplicationTest, EndThreadsJoinsTheWorkersBeforeTheProcessEnds) {
    std::atomic<bool> worker_done{false};
    std::optional<AppHandle> handle;
    ShellBuilder builder = create_shell_builder(platform);
    builder.set_setup_hook([&](const AppHandle& app) -> std::expected<void, std::string> {
        handle = app;
        EXPECT_TRUE(app.spawn([app, &worker_done] {
            app.request_exit(0);
            // Still at work when the loop ends.
            std::this_thread::sleep_for(std::chrono::milliseconds{50});
            worker_done = true;
        }));
        return {};
    });
    Application application = build(std::move(builder), {testing::window_named("main")});
    EXPECT_EQ(application.run(), 0);
    application.end_threads();
    EXPECT_TRUE(worker_done);
    EXPECT_FALSE(handle->spawn([] {}));
}

TEST_F(ApplicationTest, PreExitCleanupHidesAndReleasesEveryWindow) {
    ShellBuilder builder = create_shell_builder(platform);
    builder.set_setup_hook([this](const AppHandle& app) -> std::expected<void, std::string> {
        platform->record("cleanup");
        app.pre_exit_cleanup();
        EXPECT_FALSE(app.find_webview_window("main").has_value());
        platform->loop()->post_quit_message();
        return {};
    });
    Application application =
        build(std::move(builder), {testing::window_named("main"), testing::window_named("second")});
    EXPECT_EQ(application.run(), 0);
    const auto timeline = platform->timeline();
    const auto cleanup = std::find(timeline.begin(), timeline.end(), "cleanup");
    // Hidden, not destroyed: no close or destroy event; the newest window goes first.
    EXPECT_THAT(std::vector(cleanup + 1, timeline.end()),
                ElementsAre("release web view second", "release window second (hidden)",
                            "release web view main", "release window main (hidden)"));
}

// Says on standard error which application events reach it and how many windows are open then:
// a process that ends inside the loop leaves nothing else to read.
class ExitReporter final : public Plugin {
  public:
    explicit ExitReporter(std::string name) : Plugin{PluginName::make(std::move(name)).value()} {}
    void on_app_event(const AppHandle& app, const AppEvent& event) override {
        fatal::write_standard_error(
            std::string{name()} + ": " +
            (std::holds_alternative<Exit>(event) ? "exit" : "exit requested") + ", " +
            std::to_string(app.webview_windows().size()) + " open\n");
    }
};

TEST_F(ApplicationTest, TheSessionsEndRunsTheNormalEndAndEndsTheProcessThere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ShellBuilder builder = create_shell_builder(platform);
    register_plugin(builder, std::make_unique<ExitReporter>("first"));
    register_plugin(builder, std::make_unique<ExitReporter>("second"));
    builder.set_setup_hook([this](const AppHandle& app) -> std::expected<void, std::string> {
        app.post([this] {
            platform->window("main")->raise(platform::SessionEnding{});
            fatal::write_standard_error("the event's handling returned\n");
        });
        return {};
    });
    Application application = build(std::move(builder), {testing::window_named("main")});
    // Both events in list order while the window is still open (its state can be saved), and
    // the process ends with 0 before the system's message is answered.
    EXPECT_EXIT(run_application(std::move(application)), ::testing::ExitedWithCode(0),
                "^first: exit requested, 1 open\nsecond: exit requested, 1 open\n"
                "first: exit, 1 open\nsecond: exit, 1 open\n$");
}

TEST_F(ApplicationTest, AGoneWebEngineEndsTheRunNormallyWithExitCodeOne) {
    ShellBuilder builder = builder_with_plugins({"first", "second"});
    builder.set_setup_hook([this](const AppHandle& app) -> std::expected<void, std::string> {
        app.post([this] {
            platform->window("main")->raise(platform::WebEngineGone{});
            platform->record("the event's handling returned");
            // Ends a run that would not end by itself.
            platform->loop()->post_quit_message();
        });
        return {};
    });
    Application application = build(std::move(builder), {testing::window_named("main")});
    EXPECT_EQ(application.run(), 1);
    // The exit event reaches the plugins in list order while the window is still open, so that
    // its state is saved; only then are the web view and the window released.
    const auto timeline = platform->timeline();
    ASSERT_GE(timeline.size(), 7U);
    EXPECT_THAT(std::vector(timeline.end() - 7, timeline.end()),
                ElementsAre("first: exit requested", "second: exit requested",
                            "the event's handling returned", "first: exit", "second: exit",
                            "release web view main", "release window main (hidden)"));
    EXPECT_EQ(std::count(timeline.begin(), timeline.end(), "first: destroyed main"), 0);
}

TEST_F(ApplicationTest, WithoutARuntimeTheDialogShowsAndTheApplicationEnds) {
    platform->settings.runtime_installed = false;
    Application application =
        build(builder_with_plugins({"only"}), {testing::window_named("main")});
    EXPECT_EQ(application.run(), 0);
    EXPECT_EQ(platform->fake_services().missing_runtime_dialogs(), 1);
    const auto timeline = platform->timeline();
    EXPECT_EQ(std::count(timeline.begin(), timeline.end(), "create window main"), 0);
    EXPECT_EQ(timeline.back(), "only: exit");
    EXPECT_EQ(platform->live_windows(), 0U);
}

TEST_F(ApplicationTest, AWebViewThatCannotBeCreatedTakesItsWindowWithIt) {
    platform->settings.web_view_failure = "the engine refused";
    ShellBuilder builder = builder_with_plugins({"only"});
    builder.set_setup_hook([this](const AppHandle& app) -> std::expected<void, std::string> {
        EXPECT_EQ(platform->live_windows(), 0U);
        EXPECT_THAT(app.webview_windows(), IsEmpty());
        return {};
    });
    Application application = build(std::move(builder), {testing::window_named("main")});
    EXPECT_EQ(application.run(), 0);
    const auto timeline = platform->timeline();
    EXPECT_EQ(std::count(timeline.begin(), timeline.end(), "only: window created main"), 0);
}

TEST_F(ApplicationTest, APluginSetUpErrorEndsTheBuildBeforeLaterPlugins) {
    class FailingPlugin final : public RecordingPlugin {
      public:
        using RecordingPlugin::RecordingPlugin;
        std::expected<void, std::string> setup(const AppHandle&) override {
            return std::unexpected(std::string{"the \"state\" is gone"});
        }
    };
    ShellBuilder builder = create_shell_builder(platform);
    register_plugin(builder, std::make_unique<FailingPlugin>("failing", platform));
    register_plugin(builder, std::make_unique<RecordingPlugin>("later", platform));
    auto application = build_application(
        std::move(builder), testing::context_with({testing::window_named("main")}, platform));
    ASSERT_FALSE(application.has_value());
    EXPECT_EQ(application.error().debug(),
              "PluginSetup { plugin: \"failing\", message: \"the \\\"state\\\" is gone\" }");
    EXPECT_EQ(application.error().display(),
              "failed to set up plugin `failing`: the \"state\" is gone");
    const auto timeline = platform->timeline();
    EXPECT_EQ(std::count(timeline.begin(), timeline.end(), "later: setup with 0 windows"), 0);
}

TEST_F(ApplicationTest, AnEventLoopThatCannotBeCreatedIsABuildError) {
    platform->settings.event_loop_failure = "no message queue";
    auto application =
        build_application(create_shell_builder(platform), testing::context_with({}, platform));
    ASSERT_FALSE(application.has_value());
    EXPECT_EQ(application.error().debug(), "EventLoop { message: \"no message queue\" }");
}

TEST_F(ApplicationTest, CommandsAreDispatchedToTheFirstPluginOfTheirName) {
    class Answering final : public RecordingPlugin {
      public:
        using RecordingPlugin::RecordingPlugin;
        bool on_command(CommandCall& call) override {
            if (call.command != "known") {
                return false;
            }
            call.reply.answer(reply_ok(name()));
            return true;
        }
    };
    ShellBuilder builder = create_shell_builder(platform);
    register_plugin(builder, std::make_unique<Answering>("answering", platform));
    std::vector<std::string> answers;
    builder.set_setup_hook([&answers](const AppHandle& app) -> std::expected<void, std::string> {
        auto web_view = app.find_web_view("main");
        EXPECT_TRUE(web_view.has_value());
        auto call = [&](std::string command) {
            return CommandCall{std::move(command),
                               json::Value::object(),
                               {},
                               *web_view,
                               {},
                               ReplyHook{[&answers](PageCallReply reply) {
                                   answers.push_back(std::get<ReplyJson>(reply).json);
                               }}};
        };
        auto known = call("known");
        EXPECT_EQ(app.dispatch_plugin_command("answering", known), PluginDispatch::handled);
        auto unknown = call("unknown");
        EXPECT_EQ(app.dispatch_plugin_command("answering", unknown), PluginDispatch::not_handled);
        EXPECT_FALSE(unknown.reply.answered());
        EXPECT_EQ(app.dispatch_plugin_command("missing", unknown),
                  PluginDispatch::plugin_not_found);
        // The default command handler handles nothing.
        EXPECT_FALSE(app.dispatch_app_command(unknown));
        app.request_exit();
        return {};
    });
    Application application = build(std::move(builder), {testing::window_named("main")});
    EXPECT_EQ(application.run(), 0);
    EXPECT_THAT(answers, ElementsAre("\"answering\""));
}

TEST_F(ApplicationTest, ThePreparedHooksReceiveTheWebViewsRequestsAndPostedTexts) {
    ShellBuilder builder = create_shell_builder(platform);
    std::vector<std::string> posted;
    builder.set_web_view_preparer([&posted](const AppHandle& app,
                                            const window::WindowDefinition& definition)
                                      -> std::expected<platform::WebViewSpec, std::string> {
        platform::WebViewSpec spec;
        spec.label = definition.label;
        spec.custom_schemes.push_back(
            {"ipc", [app](platform::HttpRequest request, platform::Responder responder) {
                 // Answered later, from a worker.
                 app.spawn([request = std::move(request),
                            responder = std::move(responder)]() mutable {
                     responder({200,
                                {{"Content-Type", "text/plain"}},
                                std::vector<std::uint8_t>(request.url.begin(), request.url.end())});
                 });
             }});
        spec.on_message = [&posted](std::string document, std::string text) {
            posted.push_back(document + " " + text);
        };
        return spec;
    });
    std::optional<platform::HttpResponse> response;
    builder.set_setup_hook([&, this](const AppHandle& app) -> std::expected<void, std::string> {
        fakes::FakeWebView* web_view = platform->web_view("main");
        auto slot = web_view->send_request("ipc", {"POST", "http://ipc.localhost/x", {}, {}});
        response = slot->wait_for(std::chrono::seconds(10));
        EXPECT_EQ(slot->answer_count(), 1);
        EXPECT_EQ(web_view->send_request("other", {"GET", "other://x", {}, {}})
                      ->wait_for(std::chrono::seconds(0))
                      ->status,
                  404);
        EXPECT_TRUE(web_view->post_message("https://app.example/", "{}"));
        app.request_exit();
        return {};
    });
    Application application = build(std::move(builder), {testing::window_named("main")});
    EXPECT_EQ(application.run(), 0);
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(std::string(response->body.begin(), response->body.end()), "http://ipc.localhost/x");
    EXPECT_THAT(posted, ElementsAre("https://app.example/ {}"));
}

}  // namespace
}  // namespace kandrel::shell
