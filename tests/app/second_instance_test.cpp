/*
 * Tests on_second_instance against a single fake window. Whatever state the window "main" is in,
 * the call requests unminimize and then set_focus and nothing else, so a hidden window stays
 * hidden and unfocused. Without a window "main" it requests nothing, and failures of its requests
 * are dropped. run_with builds an application with one window, runs the test's code in the setup
 * hook once the window is open, and then requests exit, so run returns 0 right after setup.
 */
#include "src/app/second_instance.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/shell/application.hpp"
#include "src/shell/builder.hpp"
#include "tests/shell/shell_fixture.hpp"

namespace kandrel::app {
namespace {

// How the window is left just before the call.
enum class Start { minimised, hidden, in_background, in_foreground };

// One row of the table: the starting state, then the state the window must have after the call.
struct FocusCase {
    const char* name;
    Start start;
    // After the call.
    bool minimized;
    bool visible;
    bool focused;
};

class OnSecondInstanceTest : public ::testing::Test {
  protected:
    // Runs an application with one window `label`; `hook` runs once it is open.
    void run_with(const std::string& label, std::function<void(const shell::AppHandle&)> hook) {
        // The hook requests exit itself, so run returns once setup is done instead of waiting for
        // the window to close.
        shell::ShellBuilder builder = shell::create_shell_builder(platform);
        builder.set_setup_hook(
            [hook =
                 std::move(hook)](const shell::AppHandle& app) -> std::expected<void, std::string> {
                hook(app);
                app.request_exit();
                return {};
            });
        auto application = shell::build_application(
            std::move(builder),
            shell::testing::context_with({shell::testing::window_named(label)}, platform));
        ASSERT_TRUE(application.has_value());
        EXPECT_EQ(application->run(), 0);
    }

    std::shared_ptr<fakes::FakePlatform> platform = std::make_shared<fakes::FakePlatform>();
};

class FocusRulesTest : public OnSecondInstanceTest,
                       public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusRulesTest, BringsTheMainWindowBackWithoutShowingAHiddenOne) {
    const FocusCase& c = GetParam();
    fakes::FakeWindowState after;
    std::vector<std::string> requests;
    run_with("main", [&](const shell::AppHandle& app) {
        fakes::FakeWindow& window = *platform->window("main");
        switch (c.start) {
            case Start::minimised:
                (void)window.minimize();
                break;
            case Start::hidden:
                (void)window.hide();
                break;
            case Start::in_background:
                break;
            case Start::in_foreground:
                (void)window.set_focus();
                break;
        }
        // Requests made while preparing the window, such as minimize, are counted here and cut off
        // below, so only the call's own requests are compared.
        const std::size_t before = window.requests().size();
        // Only the window's state and its requests are checked; the arguments and the directory do
        // not show in either.
        on_second_instance(app, {"C:\\Kandrel\\kandrel.exe", "--x"}, "C:\\Users\\ana");
        after = window.state();
        const auto names = window.request_names();
        requests.assign(names.begin() + static_cast<std::ptrdiff_t>(before), names.end());
    });
    EXPECT_EQ(after.minimized, c.minimized);
    EXPECT_EQ(after.visible, c.visible);
    EXPECT_EQ(after.focused, c.focused);
    // Restored first, then focused; nothing else (no show, no move, no resize).
    EXPECT_EQ(requests, (std::vector<std::string>{"unminimize", "set_focus"}));
}

// A hidden window gets the same two requests as the others, yet ends neither visible nor focused.
// The last argument names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    WindowStates, FocusRulesTest,
    ::testing::Values(FocusCase{"Minimised", Start::minimised, false, true, true},
                      FocusCase{"Hidden", Start::hidden, false, false, false},
                      FocusCase{"InTheBackground", Start::in_background, false, true, true},
                      FocusCase{"AlreadyInTheForeground", Start::in_foreground, false, true, true}),
    [](const auto& test_case) { return std::string{test_case.param.name}; });

TEST_F(OnSecondInstanceTest, DoesNothingWithoutAWindowMain) {
    // Starts out non-empty, so an empty result shows that the hook ran and replaced it.
    std::vector<std::string> requests{"untouched"};
    run_with("other", [&](const shell::AppHandle& app) {
        on_second_instance(app, {}, "");
        requests = platform->window("other")->request_names();
    });
    EXPECT_TRUE(requests.empty());
}

// Has no assertion of its own: it passes when the call returns and run_with still sees an exit
// code of 0, although every request on the window fails.
TEST_F(OnSecondInstanceTest, DropsTheErrorsOfItsRequests) {
    run_with("main", [&](const shell::AppHandle& app) {
        platform->window("main")->fail_with("the window is gone");
        on_second_instance(app, {"k.exe"}, "C:\\");
    });
}

}  // namespace
}  // namespace kandrel::app
