/*
 * Death tests for the fatal paths of startup and the event loop. Each failure helper or failing
 * application runs in a child process, and the test matches its exit code and its stderr against a
 * regex built by report_on. as_process names the thread "main" and turns a guarded fatal error
 * into exit code 101. The tests cover a context thread that cannot start, be joined or finish
 * without panicking, a failed build, a failing setup hook or web view preparer, duplicate window
 * labels, and a plugin that panics during an event. A normal end must exit with 0 and print
 * nothing.
 */
#include "src/shell/startup_failures.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <limits>

#include "src/shell/application.hpp"
#include "src/shell/builder.hpp"
#include "src/shell/named_thread.hpp"
#include "support/fatal/exit_process.hpp"
#include "support/fatal/panic.hpp"
#include "support/fatal/run_guarded.hpp"
#include "support/fatal/thread_name.hpp"
#include "tests/shell/shell_fixture.hpp"

namespace kandrel::shell {
namespace {

using ::testing::ExitedWithCode;

// Runs `body` as the process start runs the entry function: on the thread "main", a fatal
// error ending the process with 101.
[[noreturn]] void as_process(const std::function<void()>& body) {
    // The thread is named before body runs, so reports raised on this thread say 'main'.
    fatal::set_current_thread_name("main");
    // run_guarded returning true means body raised a fatal error, which becomes exit code 101;
    // otherwise the process exits with 0.
    if (fatal::run_guarded(body)) {
        fatal::exit_process(101);
    }
    fatal::exit_process(0);
}

// The report's frame: an empty first line, then the thread with its id and the location.
std::string report_on(const std::string& thread, const std::string& location) {
    // The result is a regex: the caret and empty line anchor the start of stderr, the thread id
    // may be any number, and callers add the message and the closing dollar. Because location is
    // regex text, callers escape backslashes twice.
    return "^\nthread '" + thread + "' \\([0-9]+\\) panicked at " + location + ":\n";
}

// A plugin that fails while the loop handles an event; it records the exit if it sees one.
class PanickingPlugin final : public testing::RecordingPlugin {
  public:
    using RecordingPlugin::RecordingPlugin;
    // Only CloseRequested panics, so the failure comes from the event loop after setup, not during
    // plugin setup.
    void on_window_event(const WindowHandle&, const platform::WindowEvent& event) override {
        if (std::holds_alternative<platform::CloseRequested>(event)) {
            fatal::panic("the plugin broke", fatal::SourceLocation{"src\\plugin", 1, 2});
        }
    }
};

class StartupFailuresTest : public ::testing::Test {
  protected:
    // The threadsafe style re-executes the test binary for each death test, so the child does not
    // start as a fork of a process that already has threads.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // The application with one window "main", ready to run.
    Application application_with(ShellBuilder builder) {
        auto application = build_application(
            std::move(builder), testing::context_with({testing::window_named("main")}, platform));
        EXPECT_TRUE(application.has_value());
        return std::move(*application);
    }

    // Runs the application of `builder` as the process does; its setup fails with `message`.
    void expect_setup_failure(ShellBuilder builder, const std::string& message) {
        Application application = application_with(std::move(builder));
        // The location pattern accepts any source file under src/shell, so the test pins the
        // message but not the line that reports it.
        EXPECT_EXIT(as_process([&application] { run_application(std::move(application)); }),
                    ExitedWithCode(101),
                    report_on("main", "src/shell/[a-z_]+\\.cpp:[0-9]+:[0-9]+") +
                        "Failed to setup app: " + message + "\n$");
    }

    // The application with a PanickingPlugin, whose setup asks to close "main".
    Application application_with_panicking_plugin() {
        ShellBuilder builder = create_shell_builder(platform);
        register_plugin(builder, std::make_unique<PanickingPlugin>("panicking", platform));
        builder.set_setup_hook([this](const AppHandle&) -> std::expected<void, std::string> {
            // Closing the only window during setup makes the loop deliver CloseRequested, the
            // event on which PanickingPlugin fails.
            platform->window("main")->user_close();
            return {};
        });
        return application_with(std::move(builder));
    }

    std::shared_ptr<fakes::FakePlatform> platform = std::make_shared<fakes::FakePlatform>();
};

TEST_F(StartupFailuresTest, TheContextThreadCannotBeCreated) {
    EXPECT_EXIT(
        as_process([] {
            // A stack of half the size_t range makes the spawn fail. The expected report still
            // says 8MiB and uses a fixed location, so neither is taken from this call. The OS
            // code, kind and message are matched loosely.
            auto thread =
                spawn_named_thread("generated corvel context creation",
                                   std::numeric_limits<std::size_t>::max() / 2, [] { return 0; });
            if (!thread) {
                fail_context_thread_spawn(thread.error());
            }
        }),
        ExitedWithCode(101),
        report_on("main", "src\\\\main:19:14") +
            "unable to create thread with 8MiB stack: Os \\{ code: [0-9]+, kind: [A-Za-z]+, "
            "message: \"[^\"]+\" \\}\n$");
}

TEST_F(StartupFailuresTest, WaitingForAThreadFails) {
    // EDEADLK is only a sample code; the expected text takes its message from SystemError, so the
    // test does not depend on the platform's wording.
    EXPECT_EXIT(as_process([] { fail_thread_join(fatal::SystemError::from_code(EDEADLK)); }),
                ExitedWithCode(101),
                report_on("main", "[^\n]+:[0-9]+:[0-9]+") +
                    "failed to join on thread: " + fatal::SystemError::from_code(EDEADLK).message +
                    " \\(os error " + std::to_string(EDEADLK) + "\\)\n$");
}

TEST_F(StartupFailuresTest, TheContextTaskPanics) {
    // The panic happens on the spawned thread, so the report header names that thread. join_thread
    // then yields TaskPanicked, and fail_context_panicked must add its line directly after the
    // panic message.
    EXPECT_EXIT(as_process([] {
                    auto thread = spawn_named_thread(
                        "generated corvel context creation", eight_mib_stack, []() -> int {
                            fatal::panic("the context failed", context_thread_location);
                        });
                    if (thread) {
                        auto joined = join_thread(std::move(*thread));
                        if (!joined && std::holds_alternative<TaskPanicked>(joined.error())) {
                            fail_context_panicked();
                        }
                    }
                }),
                ExitedWithCode(101),
                report_on("generated corvel context creation", "src\\\\main:19:14") +
                    "the context failed\n"
                    "the generated Corvel `Context` panicked during creation\n$");
}

TEST_F(StartupFailuresTest, TheApplicationCannotBeBuilt) {
    // The report prints the error in a debug-like form with the plugin and the message, escaping
    // the quotes inside the message once more.
    const BuildError error{BuildError::Kind::plugin_setup, "window-state", "no \"table\"", {}};
    EXPECT_EXIT(as_process([&error] { fail_build(error); }), ExitedWithCode(101),
                report_on("main", "src\\\\main:20:10") +
                    "Corvel baslatilamadi: PluginSetup \\{ plugin: \"window-state\", message: "
                    "\"no \\\\\"table\\\\\"\" \\}\n$");
}

TEST_F(StartupFailuresTest, TheSetupHookFails) {
    ShellBuilder builder = create_shell_builder(platform);
    builder.set_setup_hook([](const AppHandle&) -> std::expected<void, std::string> {
        return std::unexpected(std::string{"the hook gave up"});
    });
    expect_setup_failure(std::move(builder), "the hook gave up");
}

TEST_F(StartupFailuresTest, PreparingAConfiguredWindowFails) {
    ShellBuilder builder = create_shell_builder(platform);
    // A failing preparer for a configured window ends with the same "Failed to setup app" report
    // as a failing setup hook.
    builder.set_web_view_preparer(
        [](const AppHandle&,
           const window::WindowDefinition&) -> std::expected<platform::WebViewSpec, std::string> {
            return std::unexpected(std::string{"invalid window url: data URLs are not supported"});
        });
    expect_setup_failure(std::move(builder), "invalid window url: data URLs are not supported");
}

TEST_F(StartupFailuresTest, TwoConfiguredWindowsWithOneLabel) {
    // Building succeeds with two windows labelled "main"; the clash is found only when the
    // application runs.
    auto application = build_application(
        create_shell_builder(platform),
        testing::context_with({testing::window_named("main"), testing::window_named("main")},
                              platform));
    ASSERT_TRUE(application.has_value());
    // run_application is passed straight to EXPECT_EXIT, so it ends the process itself: with 101
    // after a setup failure, and with 0 after a normal end in the next test.
    EXPECT_EXIT(run_application(std::move(*application)), ExitedWithCode(101),
                "Failed to setup app: a window with label `main` already exists\n$");
}

TEST_F(StartupFailuresTest, ANormalEndExitsWithCodeZero) {
    ShellBuilder builder = create_shell_builder(platform);
    builder.set_setup_hook([this](const AppHandle&) -> std::expected<void, std::string> {
        platform->window("main")->user_close();
        return {};
    });
    Application application = application_with(std::move(builder));
    // "^$" requires stderr to be empty on a normal end.
    EXPECT_EXIT(run_application(std::move(application)), ExitedWithCode(0), "^$");
}

TEST_F(StartupFailuresTest, AFatalErrorInAnEventSkipsTheExitEvent) {
    Application application = application_with_panicking_plugin();
    // run() lets the panic escape as PanicUnwind instead of ending the process, so the timeline
    // can be read afterwards; it shows that plugins never received Exit.
    EXPECT_THROW(application.run(), fatal::PanicUnwind);
    const auto timeline = platform->timeline();
    EXPECT_EQ(std::count(timeline.begin(), timeline.end(), "panicking: exit"), 0);
}

TEST_F(StartupFailuresTest, AFatalErrorInAnEventEndsTheProcessWith101) {
    Application application = application_with_panicking_plugin();
    // Nothing names the thread without as_process, so the report says <unnamed>, with the location
    // the plugin passed to panic.
    EXPECT_EXIT(run_application(std::move(application)), ExitedWithCode(101),
                report_on("<unnamed>", "src\\\\plugin:1:2") + "the plugin broke\n$");
}

}  // namespace
}  // namespace kandrel::shell
