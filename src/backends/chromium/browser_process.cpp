#include "src/backends/chromium/browser_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "src/backends/chromium/json_members.hpp"
#include "src/backends/linux/system_error_text.hpp"

namespace kandrel::chromium {

namespace {

// The browser's end of the pipe must not land on 3 or 4 before it is moved there.
constexpr int first_free_fd = 10;
// How long a browser that gave up on its start may take to end by itself, and then after being
// asked to; and how long its last words may take to reach us.
constexpr std::chrono::milliseconds failed_browser_end_bound{2000};
constexpr std::chrono::milliseconds last_words_bound{1000};

platform::PlatformError error(std::string text) {
    return platform::PlatformError{std::move(text)};
}

// `fd` moved above the numbers the child's descriptors get, so that setting those up cannot
// overwrite it.
linux_platform::UniqueFd above_child_numbers(int fd) {
    linux_platform::UniqueFd moved{::fcntl(fd, F_DUPFD_CLOEXEC, first_free_fd)};
    ::close(fd);
    return moved;
}

std::string wait_status_text(int status) {
    if (WIFEXITED(status)) {
        return " ended with exit code " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return " was ended by signal " + std::to_string(WTERMSIG(status));
    }
    return " ended";
}

// How the start of a browser that gave no answer to its first command went (`lost`: its pipe
// closed; else `answer`, the call's failure, after `waited`), with the last line the browser
// wrote to its standard error. The browser is ended meanwhile.
std::string failed_start_text(linux_platform::ChildProcess& process,
                              linux_platform::LastErrorLine& errors,
                              const std::filesystem::path& executable, bool lost,
                              const std::string& answer, linux_platform::Clock::duration waited) {
    std::string text = executable.string();
    std::optional<int> status;
    if (lost) {
        status = process.wait_for_exit(failed_browser_end_bound);
    }
    if (status) {
        text += wait_status_text(*status);
    } else if (lost) {
        text += " closed its DevTools pipe";
    } else if (waited >= browser_start_bound) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(browser_start_bound);
        text += " did not answer within " + std::to_string(seconds.count()) + " seconds";
    } else {
        text += " failed its first command: " + answer;
    }
    if (!status) {
        process.signal(SIGTERM);
        (void)process.wait_for_exit(failed_browser_end_bound);
    }
    if (std::string line = errors.last_line(last_words_bound); !line.empty()) {
        text += "; its last error line: " + line;
    }
    return text;
}

}  // namespace

platform::PlatformResult<std::shared_ptr<BrowserProcess>> BrowserProcess::launch(
    const BrowserLaunch& launch, linux_platform::LinuxEventLoop& loop) {
    std::array<int, 2> ends{-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) {
        return std::unexpected(error(linux_platform::system_error_text("socketpair", errno)));
    }
    linux_platform::UniqueFd ours{ends[0]};
    linux_platform::UniqueFd theirs = above_child_numbers(ends[1]);
    if (!theirs) {
        return std::unexpected(error(linux_platform::system_error_text("fcntl", errno)));
    }
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        return std::unexpected(error(linux_platform::system_error_text("pipe2", errno)));
    }
    linux_platform::UniqueFd error_read{ends[0]};
    linux_platform::UniqueFd error_write = above_child_numbers(ends[1]);
    if (!error_write) {
        return std::unexpected(error(linux_platform::system_error_text("fcntl", errno)));
    }
    // The browser reads commands from descriptor 3 and writes its messages to 4: both are our
    // socket's other end. Its standard error is ours, not the user's: it is chatty, and only
    // its last words matter, when it fails to start.
    auto process = linux_platform::ChildProcess::spawn(
        browser_command_line(launch),
        {{theirs.get(), 3}, {theirs.get(), 4}, {error_write.get(), 2}}, false);
    if (!process) {
        return std::unexpected(std::move(process.error()));
    }
    theirs.reset();
    error_write.reset();
    auto errors = linux_platform::LastErrorLine::start(std::move(error_read));
    if (!errors) {
        return std::unexpected(std::move(errors.error()));
    }
    auto client = DevToolsClient::start(std::move(ours), loop);
    auto browser = std::make_shared<BrowserProcess>(std::move(*process), client, std::move(*errors),
                                                    launch.headless);
    browser->launched_with_app_window_ = launch.app_window.has_value();
    browser->app_window_pending_ = browser->launched_with_app_window_;
    // Before the first command: the start-up window's target may be announced at any time.
    browser->watch_targets();
    const auto asked = linux_platform::Clock::now();
    auto version =
        client->call("Browser.getVersion", json::Value::object(), {}, browser_start_bound);
    if (!version) {
        if (loop.quitting()) {
            return std::unexpected(error("the run ended before the browser answered"));
        }
        return std::unexpected(
            error("the browser did not start: " +
                  failed_start_text(browser->process_, *browser->errors_, launch.executable,
                                    !client->connected(), version.error(),
                                    linux_platform::Clock::now() - asked)));
    }
    auto discover =
        client->call("Target.setDiscoverTargets", {{"discover", true}}, {}, command_bound);
    if (!discover) {
        return std::unexpected(error(discover.error()));
    }
    return browser;
}

BrowserProcess::BrowserProcess(linux_platform::ChildProcess process,
                               std::shared_ptr<DevToolsClient> client,
                               std::unique_ptr<linux_platform::LastErrorLine> errors, bool headless)
    : process_{std::move(process)},
      client_{std::move(client)},
      errors_{std::move(errors)},
      headless_{headless} {}

BrowserProcess::~BrowserProcess() {
    targets_.reset();
    if (client_->connected()) {
        (void)client_->send("Browser.close", json::Value::object());
    }
    if (!process_.wait_for_exit(std::chrono::milliseconds{5000})) {
        process_.signal(SIGTERM);
        (void)process_.wait_for_exit(std::chrono::milliseconds{2000});
    }
    client_->close();
    // The process object kills whatever is left.
}

std::optional<std::string> BrowserProcess::take_app_window(linux_platform::LinuxEventLoop& loop,
                                                           std::chrono::milliseconds bound) {
    if (!app_window_pending_) {
        return std::nullopt;
    }
    (void)loop.run_until([this] { return !app_window_target_.empty() || !client_->connected(); },
                         linux_platform::Clock::now() + bound);
    app_window_pending_ = false;
    if (app_window_target_.empty() || !client_->connected()) {
        return std::nullopt;
    }
    return std::exchange(app_window_target_, {});
}

void BrowserProcess::watch_targets() {
    targets_ = client_->subscribe({}, [this](std::string_view method, const json::Value& params) {
        if (method != "Target.targetCreated") {
            return;
        }
        const json::Value* info = object_member(params, "targetInfo");
        if (info == nullptr) {
            return;
        }
        const std::string id = string_member(*info, "targetId");
        if (id.empty() || ours_.contains(id)) {
            return;
        }
        const bool start_window = launched_with_app_window_ &&
                                  string_member(*info, "type") == "page" &&
                                  string_member(*info, "openerId").empty() &&
                                  string_member(*info, "url") == app_window_start_address;
        if (start_window && app_window_pending_ && app_window_target_.empty()) {
            app_window_target_ = id;
            return;
        }
        const bool devtools = string_member(*info, "url").starts_with("devtools://");
        const bool popup =
            string_member(*info, "type") == "page" && !string_member(*info, "openerId").empty();
        // A start-up window that came after its web view stopped waiting for it would stay as
        // a blank window beside the one opened in its place.
        if (devtools || popup || start_window) {
            (void)client_->send("Target.closeTarget", {{"targetId", id}});
        }
    });
}

}  // namespace kandrel::chromium
