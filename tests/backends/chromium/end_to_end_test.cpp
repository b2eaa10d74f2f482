// The whole program on headless Chromium: start-up, the first navigation, a page call through
// the custom scheme to the window plugin, and the end of the run when the window closes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <fstream>
#include <sstream>

#include "context/window/user_agent.hpp"
#include "src/backends/linux/child_process.hpp"
#include "src/shell/invoke_key.hpp"
#include "tests/backends/chromium/browser_test_support.hpp"

#ifndef KANDREL_FIXED_KEY_PROGRAM
#error "KANDREL_FIXED_KEY_PROGRAM names the program under test"
#endif

namespace kandrel::chromium {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view identifier = "com.quellmark.palvery.desktop";

// Minimises the window through the page-call protocol, reports what it saw to the server,
// then closes the window the same way.
std::string index_page(const std::string& key) {
    return R"(<!doctype html><meta charset="utf-8"><script>
const report = (what) => fetch('/report?' + what).catch(() => {});
const call = (command) => fetch('http://ipc.localhost/' + encodeURIComponent(command), {
  method: 'POST', body: '{}',
  headers: { 'Content-Type': 'application/json', 'Corvel-Callback': '1', 'Corvel-Error': '2',
             'Corvel-Invoke-Key': ')" +
           key + R"(' } });
document.addEventListener('visibilitychange',
  () => report('visibility=' + document.visibilityState));
call('plugin:window|minimize').then(async (reply) => {
  const body = await reply.text();
  await report('minimize=' + reply.status + ':' + reply.headers.get('Corvel-Response') + ':' +
               encodeURIComponent(body));
  await new Promise((done) => setTimeout(done, 1500));
  await call('plugin:window|close');
}).catch((error) => report('failed=' + encodeURIComponent(String(error))));
</script>)";
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in{path, std::ios::binary};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(KandrelOnChromium, APageCallMinimisesTheWindowAndClosingItEndsTheRunWithZero) {
    testing::Watchdog watchdog{300s};
    testing::TemporaryFolder site;
    testing::TemporaryFolder home;
    const std::array<std::uint8_t, 16> zeros{};
    const auto key = shell::z85_encode(zeros);
    ASSERT_TRUE(key);
    testing::write_file(site.path() / "app.quellmark.example" / "index.html", index_page(*key));
    testing::FrontendServer server{site.path()};
    testing::prepare_browser_environment(server.port());
    const auto config = home.path() / "config";
    const auto data = home.path() / "data";
    const auto runtime = home.path() / "runtime";
    std::filesystem::create_directories(runtime);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    const auto errors = home.path() / "stderr.txt";
    linux_platform::UniqueFd error_file{
        ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
    ASSERT_TRUE(error_file);
    auto program = linux_platform::ChildProcess::spawn({KANDREL_FIXED_KEY_PROGRAM},
                                                       {{error_file.get(), 2}}, false);
    ASSERT_TRUE(program) << program.error().message;
    const auto status = program->wait_for_exit(240s);
    ASSERT_TRUE(status) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0) << read_file(errors);
    EXPECT_EQ(read_file(errors), "");

    std::vector<std::string> paths;
    for (const testing::ServedRequest& request : server.requests()) {
        paths.push_back(request.path);
    }
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), "/?app=palvery");
    EXPECT_EQ(server.requests().front().user_agent, window::main_window_user_agent);
    const auto has = [&](std::string_view path) {
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    };
    EXPECT_TRUE(has("/report?minimize=200:ok:null")) << ::testing::PrintToString(paths);
    EXPECT_TRUE(has("/report?visibility=hidden")) << ::testing::PrintToString(paths);

    // The profile folder was made where local application data lives, and the state file
    // written where roaming data does.
    EXPECT_TRUE(std::filesystem::is_directory(data / identifier / "Default"));
    const std::string state = read_file(config / identifier / ".window-state.json");
    EXPECT_NE(state.find("\"main\""), std::string::npos) << state;
}

}  // namespace
}  // namespace kandrel::chromium

namespace kandrel::chromium {
namespace {

struct ProgramEnd {
    int exit_code{-1};
    std::string standard_error;
};

// The program with its folders under `home` and a browser folder without a browser (the
// loader's variable leaves no fallback).
ProgramEnd run_without_a_browser(const std::filesystem::path& home) {
    testing::prepare_browser_environment(443);
    ::setenv("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    const auto errors = home / "stderr.txt";
    linux_platform::UniqueFd error_file{
        ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
    auto program = linux_platform::ChildProcess::spawn({KANDREL_FIXED_KEY_PROGRAM},
                                                       {{error_file.get(), 2}}, false);
    if (!program) {
        ADD_FAILURE() << program.error().message;
        return {};
    }
    const auto status = program->wait_for_exit(30s);
    ::unsetenv("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER");
    if (!status || !WIFEXITED(*status)) {
        ADD_FAILURE() << "the program did not end by itself";
        return {};
    }
    return {WEXITSTATUS(*status), read_file(errors)};
}

TEST(KandrelOnChromium, WithoutABrowserTheMissingRuntimeMessageIsAllThereIs) {
    testing::Watchdog watchdog{60s};
    testing::TemporaryFolder home;
    const ProgramEnd end = run_without_a_browser(home.path());
    EXPECT_EQ(end.exit_code, 0);
    // No display: the text goes to standard error, and nothing else does.
    EXPECT_EQ(end.standard_error,
              "Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it "
              "from https://developer.microsoft.com/en-us/microsoft-edge/webview2/\n\nYou may "
              "have it installed on another user account, but it is not available for this "
              "one.\n");
}

// A file where the profile folder belongs would have the browser use the user's own profile:
// start-up ends instead, naming the path, before any browser is looked for (a start that went
// on would end with the missing-runtime text).
TEST(KandrelOnChromium, AFileWhereTheProfileFolderBelongsEndsStartUpWithItsPath) {
    testing::Watchdog watchdog{60s};
    testing::TemporaryFolder home;
    const auto profile = home.path() / "data" / identifier;
    testing::write_file(profile, "not a folder");
    const ProgramEnd end = run_without_a_browser(home.path());
    EXPECT_EQ(end.exit_code, 101) << end.standard_error;
    EXPECT_NE(end.standard_error.find("\nFailed to setup app: the profile folder \"" +
                                      profile.string() + "\" exists and is not a folder\n"),
              std::string::npos)
        << end.standard_error;
    EXPECT_EQ(end.standard_error.find("WebView2 Runtime"), std::string::npos);
    EXPECT_EQ(read_file(profile), "not a folder");
    // A fatal end: no exit event, so no state file.
    EXPECT_FALSE(
        std::filesystem::exists(home.path() / "config" / identifier / ".window-state.json"));
}

}  // namespace
}  // namespace kandrel::chromium
