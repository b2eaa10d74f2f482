// The whole program on headless Chromium: start-up, the first navigation, a page call through
// the custom scheme to the window plugin, and the end of the run when the window closes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "context/window/user_agent.hpp"
#include "src/backends/linux/child_process.hpp"
#include "src/backends/linux/handover_socket.hpp"
#include "src/backends/linux/local_socket.hpp"
#include "src/backends/linux/lock_file_mutex.hpp"
#include "src/backends/linux/runtime_file.hpp"
#include "src/plugins/single_instance/instance_claim.hpp"
#include "src/shell/invoke_key.hpp"
#include "tests/backends/chromium/browser_test_support.hpp"

#ifndef KANDREL_FIXED_KEY_PROGRAM
#error "KANDREL_FIXED_KEY_PROGRAM names the program under test"
#endif

namespace kandrel::chromium {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view identifier = "com.quellmark.palvery.desktop";

const std::string socket_name_class = std::string{identifier} + "-sic";
const std::string socket_name_title = std::string{identifier} + "-siw";

// The key of every run of the program under test (its random source gives zeros).
std::string zero_key() {
    const std::array<std::uint8_t, 16> zeros{};
    const auto key = shell::z85_encode(zeros);
    return key ? *key : std::string{};
}

// A page's script start: `report` tells the test server, `call` makes a page call with `key`.
std::string page_script_start(const std::string& key) {
    return R"(<!doctype html><meta charset="utf-8"><script>
const report = (what) => fetch('/report?' + what).catch(() => {});
const call = (command) => fetch('http://ipc.localhost/' + encodeURIComponent(command), {
  method: 'POST', body: '{}',
  headers: { 'Content-Type': 'application/json', 'Corvel-Callback': '1', 'Corvel-Error': '2',
             'Corvel-Invoke-Key': ')" +
           key + R"(' } });
)";
}

// Minimises the window through the page-call protocol, reports what it saw to the server,
// then closes the window the same way.
std::string index_page(const std::string& key) {
    return page_script_start(key) + R"(document.addEventListener('visibilitychange',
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

// Minimises its window and, once a later start has brought it back, closes it.
std::string come_back_page(const std::string& key) {
    return page_script_start(key) + R"(let hidden = false;
document.addEventListener('visibilitychange', async () => {
  await report('visibility=' + document.visibilityState);
  if (document.visibilityState === 'hidden') {
    hidden = true;
  } else if (hidden) {
    await call('plugin:window|close');
  }
});
call('plugin:window|minimize');
</script>)";
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in{path, std::ios::binary};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether the server has been asked for `path`, waiting `bound` at most (none: asked already).
bool wait_for_request(const testing::FrontendServer& server, std::string_view path,
                      std::chrono::seconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        for (const testing::ServedRequest& request : server.requests()) {
            if (request.path == path) {
                return true;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
}

// Whether the process still runs; one that has ended and waits to be reaped does not.
bool is_running(int pid) {
    const std::string status = read_file("/proc/" + std::to_string(pid) + "/stat");
    const auto state = status.rfind(") ");
    return state != std::string::npos && status.size() > state + 2 && status[state + 2] != 'Z';
}

struct ProgramEnd {
    int exit_code{-1};
    std::string standard_error;
};

// The program's folders under `home`: roaming data (the state file) in config, local data (the
// profile) in data, and the runtime folder (the single-instance lock).
void use_folders(const std::filesystem::path& home) {
    std::filesystem::create_directories(home / "runtime");
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
}

std::filesystem::path state_file(const std::filesystem::path& home) {
    return home / "config" / identifier / ".window-state.json";
}

// The program started with its standard error going to `errors`.
std::optional<linux_platform::ChildProcess> start_program(const std::filesystem::path& errors) {
    linux_platform::UniqueFd error_file{
        ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
    auto program = linux_platform::ChildProcess::spawn({KANDREL_FIXED_KEY_PROGRAM},
                                                       {{error_file.get(), 2}}, false);
    if (!program) {
        ADD_FAILURE() << program.error().message;
        return std::nullopt;
    }
    return std::move(*program);
}

// The frontend's site serving `page` as its index, and the program's folders under `home`,
// with the browser pointed at that site.
struct SiteAndHome {
    explicit SiteAndHome(const std::string& page)
        : server{(testing::write_file(site.path() / "app.quellmark.example" / "index.html", page),
                  site.path())} {
        testing::prepare_browser_environment(server.port());
        use_folders(home.path());
    }

    testing::TemporaryFolder site;
    testing::TemporaryFolder home;
    testing::FrontendServer server;
};

// The program run to its end, with its folders under `home` and the browser in
// `browser_folder` (the loader's variable leaves no fallback).
ProgramEnd run_with_browser_folder(const std::filesystem::path& home,
                                   const std::filesystem::path& browser_folder,
                                   std::chrono::seconds bound = 30s) {
    ::setenv("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", browser_folder.c_str(), 1);
    use_folders(home);
    const auto errors = home / "stderr.txt";
    auto program = start_program(errors);
    if (!program) {
        return {};
    }
    const auto status = program->wait_for_exit(bound);
    ::unsetenv("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER");
    if (!status || !WIFEXITED(*status)) {
        ADD_FAILURE() << "the program did not end by itself";
        return {};
    }
    return {WEXITSTATUS(*status), read_file(errors)};
}

// A browser folder without a browser.
ProgramEnd run_without_a_browser(const std::filesystem::path& home) {
    testing::prepare_browser_environment(443);
    return run_with_browser_folder(home, home);
}

TEST(KandrelOnChromium, APageCallMinimisesTheWindowAndClosingItEndsTheRunWithZero) {
    testing::Watchdog watchdog{300s};
    const SiteAndHome run{index_page(zero_key())};
    const testing::FrontendServer& server = run.server;
    const testing::TemporaryFolder& home = run.home;

    const auto errors = home.path() / "stderr.txt";
    auto program = start_program(errors);
    ASSERT_TRUE(program);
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
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "data" / identifier / "Default"));
    const std::string state = read_file(state_file(home.path()));
    EXPECT_NE(state.find("\"main\""), std::string::npos) << state;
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
    EXPECT_FALSE(std::filesystem::exists(state_file(home.path())));
}

// Each a log-off, a service manager or a closed terminal, and Ctrl+C (pressed twice: the
// second comes while the run ends): the run ends as when the window closes, with the state
// saved on a first run and no browser left behind.
TEST(KandrelOnChromium, ATerminationSignalEndsTheRunWithTheStateSavedAndZero) {
    testing::Watchdog watchdog{300s};
    struct Case {
        int signal;
        int times;
    };
    for (const Case sent : {Case{SIGTERM, 1}, Case{SIGHUP, 1}, Case{SIGINT, 2}}) {
        SCOPED_TRACE(::sigabbrev_np(sent.signal));
        const SiteAndHome run{"<!doctype html><script>fetch('/report?loaded')</script>"};
        const testing::FrontendServer& server = run.server;
        const testing::TemporaryFolder& home = run.home;
        const auto errors = home.path() / "stderr.txt";
        auto program = start_program(errors);
        ASSERT_TRUE(program);
        ASSERT_TRUE(wait_for_request(server, "/report?loaded", 120s));
        const std::vector<int> browsers = testing::browser_children(program->pid());
        ASSERT_FALSE(browsers.empty());

        for (int time = 0; time < sent.times; ++time) {
            program->signal(sent.signal);
        }
        const auto status = program->wait_for_exit(20s);
        ASSERT_TRUE(status) << "the program did not end";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 0) << read_file(errors);
        EXPECT_EQ(read_file(errors), "");
        const std::string state = read_file(state_file(home.path()));
        EXPECT_NE(state.find("\"main\""), std::string::npos) << state;
        for (int browser : browsers) {
            EXPECT_FALSE(is_running(browser)) << "browser " << browser;
        }
    }
}

// Fake browsers in the loader's folder that fail as real ones do: one that says why and ends
// at once (as Chromium does as root without --no-sandbox, or with a profile folder of another
// user's), and one that never answers on its pipe. Each run ends as after any failed creation
// of the web view, with one line that names the failure and the browser's last words.
TEST(KandrelOnChromium, ABrowserThatWillNotStartIsNamedWithItsLastErrorLine) {
    testing::Watchdog watchdog{120s};
    struct Case {
        const char* what;
        std::string script;
        std::string failure;
    };
    const Case cases[] = {
        {"ends at once",
         "echo 'a first complaint' >&2\n"
         "printf 'ERROR: Running as root without --no-sandbox is not supported.\\r\\n\\n' >&2\n"
         "exit 1\n",
         "ended with exit code 1; its last error line: ERROR: Running as root without "
         "--no-sandbox is not supported."},
        {"never answers",
         "echo 'waiting for nothing' >&2\n"
         "exec sleep 600\n",
         "did not answer within 10 seconds; its last error line: waiting for nothing"},
    };
    for (const Case& browser : cases) {
        SCOPED_TRACE(browser.what);
        testing::TemporaryFolder home;
        const auto folder = home.path() / "browser";
        const auto executable = folder / "chromium";
        testing::write_file(executable, "#!/bin/sh\necho $$ > '" + (folder / "pid").string() +
                                            "'\n" + browser.script);
        std::filesystem::permissions(executable, std::filesystem::perms::owner_all);
        testing::prepare_browser_environment(443);
        const ProgramEnd end = run_with_browser_folder(home.path(), folder, 30s);
        EXPECT_EQ(end.exit_code, 0);
        EXPECT_EQ(end.standard_error,
                  "The web view could not be created: the browser did not start: " +
                      executable.string() + " " + browser.failure + "\n");
        const int pid = std::atoi(read_file(folder / "pid").c_str());
        ASSERT_GT(pid, 0);
        EXPECT_FALSE(is_running(pid));
        if (is_running(pid)) {
            ::kill(pid, SIGKILL);
        }
    }
}

// The real thing: Chromium run by root with its sandbox on refuses to start.
TEST(KandrelOnChromium, ChromiumRefusingRootIsNamedWithItsReason) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "Chromium refuses only root a sandbox";
    }
    const char* search_path = std::getenv("PATH");
    const auto chromium = linux_platform::find_on_path(
        "chromium", search_path != nullptr ? search_path : "/usr/bin:/bin");
    ASSERT_TRUE(chromium);
    testing::Watchdog watchdog{60s};
    testing::TemporaryFolder home;
    testing::prepare_browser_environment(443);
    std::string arguments = testing::test_browser_arguments(443);
    arguments.erase(arguments.find("--no-sandbox"), std::string_view{"--no-sandbox"}.size());
    ::setenv("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", arguments.c_str(), 1);
    const ProgramEnd end = run_with_browser_folder(home.path(), chromium->parent_path(), 30s);
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_TRUE(end.standard_error.starts_with(
        "The web view could not be created: the browser did not start: "))
        << end.standard_error;
    EXPECT_NE(end.standard_error.find("--no-sandbox"), std::string::npos) << end.standard_error;
    EXPECT_EQ(std::count(end.standard_error.begin(), end.standard_error.end(), '\n'), 1)
        << end.standard_error;
}

// Local clients that connect to the hand-over socket and send nothing neither cost a real
// second start its hand-over nor hold up the first instance's end.
TEST(KandrelOnChromium, IdleClientsDoNotStallASecondStartsHandover) {
    testing::Watchdog watchdog{300s};
    const SiteAndHome run{come_back_page(zero_key())};
    const testing::FrontendServer& server = run.server;
    const testing::TemporaryFolder& home = run.home;
    const auto runtime = home.path() / "runtime";
    const auto first_errors = home.path() / "first.txt";
    auto first = start_program(first_errors);
    ASSERT_TRUE(first);
    ASSERT_TRUE(wait_for_request(server, "/report?visibility=hidden", 120s))
        << read_file(first_errors);

    const auto socket =
        linux_platform::handover_socket_path(runtime, socket_name_class, socket_name_title);
    std::vector<linux_platform::UniqueFd> idle;
    for (int i = 0; i < 3; ++i) {
        auto address = linux_platform::local_socket_address(socket);
        ASSERT_TRUE(address) << address.error().message;
        linux_platform::UniqueFd fd{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
        ASSERT_EQ(::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address->address),
                            sizeof(address->address)),
                  0);
        idle.push_back(std::move(fd));
    }

    const auto second_errors = home.path() / "second.txt";
    auto second = start_program(second_errors);
    ASSERT_TRUE(second);
    const auto second_started = std::chrono::steady_clock::now();
    const auto second_status = second->wait_for_exit(60s);
    ASSERT_TRUE(second_status && WIFEXITED(*second_status));
    EXPECT_EQ(WEXITSTATUS(*second_status), 0);
    EXPECT_EQ(read_file(second_errors), "");
    // A sender that nobody answers ends only when its bound has run out; this one was answered
    // (the idle clients' turns alone, one after the other, would take longer).
    EXPECT_LT(std::chrono::steady_clock::now() - second_started,
              single_instance::handover_send_timeout);

    // The hand-over brought the window back, so the page closes it, with the clients still
    // connected.
    const auto first_status = first->wait_for_exit(120s);
    ASSERT_TRUE(first_status) << "the first instance did not end";
    ASSERT_TRUE(WIFEXITED(*first_status));
    EXPECT_EQ(WEXITSTATUS(*first_status), 0) << read_file(first_errors);
    EXPECT_TRUE(wait_for_request(server, "/report?visibility=visible", 0s));
}

// The running instance holds the mutex but its socket cannot be reached (a folder stands where
// it belongs): the start cannot hand over, and beside the running instance its browser would
// only defer to the running one's, so it says why and ends before looking for a browser.
TEST(KandrelOnChromium, AStartThatCanNeitherHandOverNorRunSaysWhy) {
    testing::Watchdog watchdog{60s};
    testing::TemporaryFolder home;
    use_folders(home.path());
    const auto runtime_folder = home.path() / "runtime";
    auto running = linux_platform::create_lock_file_mutex(
        linux_platform::runtime_file(runtime_folder, std::string{identifier} + "-sim", ".lock"));
    ASSERT_TRUE(running);
    const auto socket =
        linux_platform::handover_socket_path(runtime_folder, socket_name_class, socket_name_title);
    std::filesystem::create_directories(socket);
    const ProgramEnd end = run_without_a_browser(home.path());
    EXPECT_EQ(end.exit_code, 101);
    EXPECT_EQ(end.standard_error, "Cannot hand over to the running instance: " + socket.string() +
                                      " is not a socket\n");
}

}  // namespace
}  // namespace kandrel::chromium
