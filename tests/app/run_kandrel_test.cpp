/*
 * Tests run_kandrel from start to end on the fake platform, each inside EXPECT_EXIT because the
 * start-up ends the process. A later start, while an instance is running, hands over its arguments
 * and working directory and exits with 0 before opening any window. Closing the only window writes
 * the window state file and exits with 0. A failed event loop ends with 101 and a panic report.
 * The fixture gives each test its own roaming folder named after the test, and one fake session
 * that every platform from make_platform shares, so the running and the later platform of a test
 * use the same session.
 */
#include "src/app/run_kandrel.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "context/build_app_context.hpp"
#include "src/plugins/single_instance/single_instance_plugin.hpp"
#include "src/shell/application.hpp"
#include "src/shell/builder.hpp"
#include "support/fatal/process_main.hpp"
#include "support/fatal/standard_error.hpp"
#include "tests/fakes/fake_platform.hpp"

namespace kandrel::app {
namespace {

using ::testing::ExitedWithCode;

constexpr const char* identifier = "com.quellmark.palvery.desktop";

// Reads the file's bytes unchanged; a file that cannot be opened gives an empty text.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in{path, std::ios::binary};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program's whole start-up on the fake platform, in a child process where it ends.
class RunKandrelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The threadsafe style starts the death test's child as a fresh run of the test binary
        // instead of forking this process, which has its own threads (the user thread, the
        // platform's loop).
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Removed first so that a folder left by an earlier run of the same test cannot hold an
        // old state file.
        roaming = std::filesystem::path{::testing::TempDir()} / "kandrel-app" / test->name();
        std::filesystem::remove_all(roaming);
        std::filesystem::create_directories(roaming / identifier);
    }
    void TearDown() override { std::filesystem::remove_all(roaming); }

    std::shared_ptr<fakes::FakePlatform> make_platform() const {
        auto platform = std::make_shared<fakes::FakePlatform>(session);
        auto& folders = platform->fake_services().settings.known_folders;
        // Both folders lie under the test folder, so whatever the program writes there is removed
        // by TearDown.
        folders[platform::KnownFolder::RoamingAppData] = roaming;
        folders[platform::KnownFolder::LocalAppData] = roaming / "local";
        return platform;
    }

    [[nodiscard]] std::filesystem::path state_file() const {
        // Lies in the folder named by the identifier, which SetUp creates.
        return roaming / identifier / ".window-state.json";
    }

    std::filesystem::path roaming;
    // Shared by every platform this fixture makes.
    std::shared_ptr<fakes::FakeSession> session = std::make_shared<fakes::FakeSession>();
};

TEST_F(RunKandrelTest, ALaterStartHandsOverBeforeAnyWindowAndLeavesTheStateFileAlone) {
    // The later start must neither read nor rewrite this; the file is compared byte for byte at
    // the end.
    const std::string saved = R"({"main": "not read"})";
    std::ofstream{state_file(), std::ios::binary} << saved;

    // The running instance: built, with its hand-over window, reporting what it receives and
    // how far the later start has come by then.
    auto later = make_platform();
    // Only the later platform has this directory and these arguments, so the hand-over line shows
    // that they came from it.
    later->fake_services().settings.current_directory = "C:\\Users\\ana";
    later->fake_services().settings.arguments = {"kandrel.exe", "--x"};
    auto running = make_platform();
    shell::ShellBuilder builder = shell::create_shell_builder(running);
    shell::register_plugin(builder,
                           single_instance::make_single_instance_plugin(
                               [later](const shell::AppHandle&, std::vector<std::string> arguments,
                                       std::string working_directory) {
                                   std::string line = "handed over: " + working_directory;
                                   for (const std::string& argument : arguments) {
                                       line += " [" + argument + "]";
                                   }
                                   // Counts the later start's windows at the moment of hand-over;
                                   // 0 means it hands over before opening any window.
                                   line += "; windows: " + std::to_string(later->live_windows());
                                   fatal::write_standard_error(line + "\n");
                               }));
    // Built but never run; it exists only so that the later start finds an instance to hand over
    // to.
    auto first = shell::build_application(
        std::move(builder), context::build_app_context(context::EmbeddedAssetTable{}));
    ASSERT_TRUE(first.has_value());

    // Each backslash of the directory is doubled twice in the source (once for C++, once for the
    // regex), and the brackets are escaped; ^ and $ make this line the whole of the standard
    // error.
    EXPECT_EXIT(run_kandrel(later), ExitedWithCode(0),
                "^handed over: C:\\\\Users\\\\ana \\[kandrel.exe\\] \\[--x\\]; windows: 0\n$");
    EXPECT_EQ(read_file(state_file()), saved);
}

TEST_F(RunKandrelTest, ClosingTheOnlyWindowWritesTheStateFileAndEndsWithZero) {
    auto platform = make_platform();
    EXPECT_EXIT(
        {
            // The user resizes the window once it is open, then closes it.
            std::thread user{[platform] {
                // Waits until the program has opened its window, because a task posted before that
                // would find no window "main".
                while (platform->live_windows() == 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds{1});
                }
                // The resize and the close run as a task on the platform's loop, not on this
                // thread.
                platform->loop()->post([platform] {
                    fakes::FakeWindow& window = *platform->window("main");
                    (void)window.set_size({1000, 700});
                    window.user_close();
                });
            }};
            user.detach();
            run_kandrel(platform);
        },
        ExitedWithCode(0), "^$");
    // Looks for pieces, not the whole text, so other fields and their order may vary; each
    // trailing comma shows that another field follows.
    const std::string text = read_file(state_file());
    EXPECT_NE(text.find("\"main\": {"), std::string::npos) << text;
    EXPECT_NE(text.find("\"width\": 1000,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"height\": 700,"), std::string::npos) << text;
}

// As the process start runs it: a failed build is reported on the thread "main" at the entry's
// own location.
TEST_F(RunKandrelTest, AFailedBuildEndsWith101) {
    // The unary + turns the capture-less lambda into a plain function pointer. The platform here
    // is made without make_platform, so it has a session of its own.
    EXPECT_EXIT((void)fatal::run_process_main(+[] {
                    auto platform = std::make_shared<fakes::FakePlatform>();
                    platform->settings.event_loop_failure = "no message queue";
                    run_kandrel(platform);
                }),
                ExitedWithCode(101),
                "^\nthread 'main' \\([0-9]+\\) panicked at src\\\\main:20:10:\n"
                "Corvel baslatilamadi: EventLoop \\{ message: \"no message queue\" \\}\n$");
}

}  // namespace
}  // namespace kandrel::app
