#include "src/plugins/single_instance/single_instance_plugin.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "src/plugins/single_instance/handover_message.hpp"
#include "src/plugins/single_instance/instance_names.hpp"
#include "src/shell/application.hpp"
#include "src/shell/builder.hpp"
#include "support/fatal/standard_error.hpp"
#include "tests/shell/shell_fixture.hpp"

namespace kandrel::single_instance {
namespace {

using namespace std::string_view_literals;

struct Call {
    std::string working_directory;
    std::vector<std::string> arguments;
    bool on_loop_thread;
};

// A plugin that reports what the session holds when the application's events reach it, which
// is after the single-instance plugin has had them.
class SessionObserver final : public shell::Plugin {
  public:
    SessionObserver(std::shared_ptr<fakes::FakeSession> session, InstanceNames names,
                    std::vector<std::string>& seen, bool announce_setup)
        : Plugin{shell::PluginName::make("observer").value()},
          session_{std::move(session)},
          names_{std::move(names)},
          seen_{seen},
          announce_setup_{announce_setup} {}

    std::expected<void, std::string> setup(const shell::AppHandle&) override {
        if (announce_setup_) {
            fatal::write_standard_error("observer set up\n");
        }
        return {};
    }
    void on_app_event(const shell::AppHandle&, const shell::AppEvent& event) override {
        seen_.push_back(
            std::string{std::holds_alternative<shell::Exit>(event) ? "exit" : "exit requested"} +
            ": mutex " + (session_->mutex_held(names_.mutex) ? "held" : "free") + ", " +
            std::to_string(session_->handover_windows()) + " windows");
    }

  private:
    std::shared_ptr<fakes::FakeSession> session_;
    InstanceNames names_;
    std::vector<std::string>& seen_;
    bool announce_setup_;
};

class SingleInstancePluginTest : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // One process of the session: its platform, and the application built on it with the
    // single-instance plugin around `callback`, then the observer (which says on standard error
    // when it is set up, if asked to).
    struct Process {
        std::shared_ptr<fakes::FakePlatform> platform;
        std::optional<shell::Application> application;
    };

    Process build_process(SecondInstanceCallback callback, bool announce_setup = false) {
        Process process{std::make_shared<fakes::FakePlatform>(session), std::nullopt};
        shell::ShellBuilder builder = shell::create_shell_builder(process.platform);
        shell::register_plugin(builder, make_single_instance_plugin(std::move(callback)));
        shell::register_plugin(
            builder, std::make_unique<SessionObserver>(session, names, seen, announce_setup));
        auto built = shell::build_application(
            std::move(builder),
            shell::testing::context_with({shell::testing::window_named("main")}, process.platform));
        EXPECT_TRUE(built.has_value());
        if (built) {
            process.application.emplace(std::move(*built));
        }
        return process;
    }

    SecondInstanceCallback recording_callback() {
        return [this](const shell::AppHandle& app, std::vector<std::string> arguments,
                      std::string working_directory) {
            calls.push_back(
                {std::move(working_directory), std::move(arguments), app.is_loop_thread()});
        };
    }

    std::uintptr_t handover_window() const {
        return session->find_handover_window(names.window_class, names.window_title).value();
    }

    bool deliver(std::uint64_t tag, std::string_view bytes) {
        const std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
        return session->deliver(handover_window(), tag, copy);
    }

    const InstanceNames names = instance_names("com.example.test");
    std::shared_ptr<fakes::FakeSession> session = std::make_shared<fakes::FakeSession>();
    std::vector<std::string> seen;
    std::vector<Call> calls;
};

TEST_F(SingleInstancePluginTest, IsNamedSingleInstance) {
    EXPECT_EQ(make_single_instance_plugin({})->name(), "single-instance");
}

TEST_F(SingleInstancePluginTest, TheFirstInstanceCallsBackForEveryHandoverOnTheLoopThread) {
    Process first = build_process(recording_callback());
    ASSERT_TRUE(session->mutex_held(names.mutex));

    ASSERT_TRUE(deliver(handover_tag, "C:\\w|k.exe|a|b\0"sv));
    ASSERT_TRUE(deliver(7, "C:\\x|k.exe\0"sv));     // not a hand-over
    ASSERT_TRUE(deliver(handover_tag, "C:\\y"sv));  // no NUL
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_EQ(calls[0].working_directory, "C:\\w");
    EXPECT_EQ(calls[0].arguments, (std::vector<std::string>{"k.exe", "a", "b"}));
    EXPECT_TRUE(calls[0].on_loop_thread);
    EXPECT_EQ(calls[1].working_directory, "C:\\y");
    EXPECT_TRUE(calls[1].arguments.empty());

    // Delivered elsewhere, the call still waits for the loop.
    std::thread elsewhere{[this] { deliver(handover_tag, "C:\\z|k.exe\0"sv); }};
    elsewhere.join();
    EXPECT_EQ(calls.size(), 2U);
    first.platform->loop()->run_pending();
    ASSERT_EQ(calls.size(), 3U);
    EXPECT_EQ(calls[2].working_directory, "C:\\z");
    EXPECT_TRUE(calls[2].on_loop_thread);
}

TEST_F(SingleInstancePluginTest, AtExitTheMutexIsReleasedBeforeTheHandoverWindowIsDestroyed) {
    // Whether the mutex is still held when the window releases the callback.
    std::optional<bool> mutex_held_at_window_end;
    struct Probe {
        std::function<void()> on_end;
        ~Probe() {
            if (on_end) {
                on_end();
            }
        }
    };
    auto probe = std::make_shared<Probe>();
    probe->on_end = [&] { mutex_held_at_window_end = session->mutex_held(names.mutex); };
    Process first =
        build_process([probe](const shell::AppHandle&, std::vector<std::string>, std::string) {});
    probe.reset();
    ASSERT_FALSE(mutex_held_at_window_end.has_value());
    // Runs once the loop has opened the window.
    first.application->handle().post([&first] { first.platform->window("main")->user_close(); });

    EXPECT_EQ(first.application->run(), 0);

    EXPECT_EQ(mutex_held_at_window_end, false);
    // The exit request leaves both; the exit event takes both before the next plugin has it.
    EXPECT_EQ(seen, (std::vector<std::string>{"exit requested: mutex held, 1 windows",
                                              "exit: mutex free, 0 windows"}));
}

TEST_F(SingleInstancePluginTest, ALaterStartHandsOverAndEndsWithCodeZeroDuringItsSetup) {
    Process first = build_process([](const shell::AppHandle&, std::vector<std::string> arguments,
                                     std::string working_directory) {
        std::string line = "handed over: " + working_directory;
        for (const std::string& argument : arguments) {
            line += " [" + argument + "]";
        }
        fatal::write_standard_error(line + "\n");
    });
    EXPECT_EXIT(
        {
            Process later = build_process({}, true);
            (void)later;
            fatal::write_standard_error("the later start went on\n");
        },
        ::testing::ExitedWithCode(0),
        // The later start's observer is never set up.
        "^handed over: C:\\\\Users\\\\tester \\[C:\\\\Program "
        "Files\\\\Kandrel\\\\kandrel.exe\\]\n$");
}

TEST_F(SingleInstancePluginTest, AMutexWithoutAHandoverWindowLeavesAnIndependentInstance) {
    fakes::FakeServices starting_instance{session};
    auto held = starting_instance.create_named_mutex(names.mutex);
    ASSERT_TRUE(held.has_value());

    Process independent = build_process(recording_callback());
    EXPECT_EQ(session->handover_windows(), 0U);
    independent.application->handle().post(
        [&independent] { independent.platform->window("main")->user_close(); });
    EXPECT_EQ(independent.application->run(), 0);

    // It released nothing of the other instance's.
    EXPECT_TRUE(session->mutex_held(names.mutex));
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace kandrel::single_instance
