/*
 * Support for the browser tests on Linux. A watchdog ends the whole process with code 3 when a
 * test runs past its bound. A frontend server (a python3 script) is driven through two pipes, and
 * a reader thread collects its JSON log lines. A virtual X display runs on Xvfb, and a temporary
 * folder is removed again at the end. Other helpers build the browser's arguments, list the shown
 * X windows with xdotool, and find the browser processes under a program. Children get pipe ends
 * at fixed descriptor numbers, which is why make_pipe moves both ends above 9.
 */
#include "tests/backends/chromium/browser_test_support.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "src/backends/chromium/json_members.hpp"
#include "support/json/read_json.hpp"

#ifndef KANDREL_TLS_SERVER_SCRIPT
#error "KANDREL_TLS_SERVER_SCRIPT names the frontend server script"
#endif

namespace kandrel::chromium::testing {

namespace {

linux_platform::PipeEnds make_pipe() {
    std::array<int, 2> ends{-1, -1};
    // Both ends are close-on-exec, so a child inherits only the ends that spawn places for it.
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    // Above the standard descriptors, so that moving them there cannot clash.
    linux_platform::PipeEnds pipe{linux_platform::UniqueFd{::fcntl(ends[0], F_DUPFD_CLOEXEC, 10)},
                                  linux_platform::UniqueFd{::fcntl(ends[1], F_DUPFD_CLOEXEC, 10)}};
    ::close(ends[0]);
    ::close(ends[1]);
    return pipe;
}

// Reads one byte at a time so that nothing past the newline is taken from the descriptor. End of
// input or a read error returns what was gathered, so an empty result stands for an empty line as
// well as for the end.
std::string read_line(int fd) {
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1) {
        if (c == '\n') {
            return line;
        }
        line.push_back(c);
    }
    return line;
}

// A file that cannot be opened gives an empty text; browser_children relies on this for processes
// that are already gone.
std::string read_text(const std::filesystem::path& path) {
    std::string text;
    linux_platform::UniqueFd fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (!fd) {
        return text;
    }
    std::array<char, 4096> chunk{};
    ssize_t got = 0;
    while ((got = ::read(fd.get(), chunk.data(), chunk.size())) > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(got));
    }
    return text;
}

}  // namespace

// Waits for done_ for up to `bound`. If the destructor has not set it by then, the thread reports
// and ends the process with _Exit, which skips destructors and exit handlers, so a hung browser
// cannot keep the test running.
Watchdog::Watchdog(std::chrono::seconds bound) {
    thread_ = std::thread{[this, bound] {
        std::unique_lock lock{mutex_};
        if (!done_changed_.wait_for(lock, bound, [this] { return done_; })) {
            std::fputs("watchdog: the browser test took too long\n", stderr);
            std::_Exit(3);
        }
    }};
}

// done_ is set under the mutex before the notify, so the waiting thread cannot miss it; the join
// then returns at once.
Watchdog::~Watchdog() {
    {
        std::lock_guard lock{mutex_};
        done_ = true;
    }
    done_changed_.notify_all();
    thread_.join();
}

// The server's standard input is fed from input_, and its standard output comes back through
// output_.
FrontendServer::FrontendServer(const std::filesystem::path& root) {
    linux_platform::PipeEnds in = make_pipe();
    linux_platform::PipeEnds out = make_pipe();
    auto process = linux_platform::ChildProcess::spawn(
        {"/usr/bin/env", "python3", KANDREL_TLS_SERVER_SCRIPT, root.string()},
        {{in.read_end.get(), 0}, {out.write_end.get(), 1}}, false);
    if (!process) {
        throw std::runtime_error(process.error().message);
    }
    process_ = std::move(*process);
    input_ = std::move(in.write_end);
    output_ = std::move(out.read_end);
    // Blocks until the server writes its first line, which must be "port N".
    const std::string first = read_line(output_.get());
    if (!first.starts_with("port ")) {
        throw std::runtime_error("the frontend server did not start: " + first);
    }
    // substr(5) skips "port "; for example, "port 8443" gives 8443. stoi throws when no number
    // follows.
    port_ = std::stoi(first.substr(5));
    // Started only after the port line was read, so two readers never share the descriptor.
    reader_ = std::thread{[this] { read_log(); }};
}

FrontendServer::~FrontendServer() {
    input_.reset();  // the server ends when its input closes
    // Gives the server 3 s to end after its input closes, then kills it and waits up to 3 s more.
    if (!process_.wait_for_exit(std::chrono::milliseconds{3000})) {
        process_.signal(SIGKILL);
        (void)process_.wait_for_exit(std::chrono::milliseconds{3000});
    }
    // The reader ends at the end of the server's output; only then is its descriptor closed,
    // so that no read is left on a closed (or already reused) descriptor.
    if (reader_.joinable()) {
        reader_.join();
    }
    output_.reset();
}

// Each line of output is one JSON object. A line that is not an object is skipped.
void FrontendServer::read_log() {
    for (;;) {
        const std::string line = read_line(output_.get());
        // The first empty line, or the end of output, ends the thread.
        if (line.empty()) {
            return;
        }
        auto entry = json::read_json(line);
        if (!entry || !entry->is_object()) {
            continue;
        }
        std::lock_guard lock{mutex_};
        requests_.push_back({string_member(*entry, "method"), string_member(*entry, "host"),
                             string_member(*entry, "path"), string_member(*entry, "user_agent")});
    }
}

// A copy taken under the lock, so the caller gets the requests so far while the reader goes on
// appending.
std::vector<ServedRequest> FrontendServer::requests() const {
    std::lock_guard lock{mutex_};
    return requests_;
}

// A random number and the process id in the name keep concurrent test processes apart.
TemporaryFolder::TemporaryFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("kandrel-test-" + std::to_string(random()) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// Creates missing parent folders and replaces any earlier content.
void write_file(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file{path, std::ios::binary | std::ios::trunc};
    file << text;
}

std::string test_browser_arguments(int port, std::string_view more_host_rules) {
    const std::string target = "127.0.0.1:" + std::to_string(port);
    return "--no-sandbox --disable-background-networking --disable-component-update "
           "--disable-sync --no-first-run --disable-gpu --ignore-certificate-errors "
           "--host-resolver-rules=\"MAP app.quellmark.example " +
           target + ", MAP frame.other.example " + target + ", MAP quellmark.example " + target +
           (more_host_rules.empty() ? "" : ", " + std::string{more_host_rules}) + "\"";
}

// Clears both display variables so that the browser runs without a display, and hands it the test
// arguments through the environment.
void prepare_browser_environment(int port) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER");
    ::setenv("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", test_browser_arguments(port).c_str(), 1);
}

VirtualDisplay::VirtualDisplay() {
    // A standard search path is used when PATH is not set.
    const char* search_path = std::getenv("PATH");
    const auto server = linux_platform::find_on_path(
        "Xvfb", search_path != nullptr ? search_path : "/usr/local/bin:/usr/bin:/bin");
    if (!server) {
        throw std::runtime_error("Xvfb is not installed");
    }
    linux_platform::PipeEnds told = make_pipe();
    // The server writes its display number to descriptor 3 once it takes clients. It must not
    // reset when its last client goes: the tests' looks at the display come and go, and a
    // browser that connects while the server resets finds no display and ends at once.
    auto process =
        linux_platform::ChildProcess::spawn({server->string(), "-displayfd", "3", "-screen", "0",
                                             "1920x1080x24", "-nolisten", "tcp", "-noreset"},
                                            {{told.write_end.get(), 3}}, true);
    if (!process) {
        throw std::runtime_error("Xvfb did not start: " + process.error().message);
    }
    process_ = std::move(*process);
    // Closing this copy of the write end lets read_line see end of input if the server exits
    // without writing, instead of blocking forever.
    told.write_end.reset();
    const std::string number = read_line(told.read_end.get());
    // Accepts only a non-empty run of digits; for example, "5" gives the name ":5".
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        throw std::runtime_error("Xvfb did not tell its display");
    }
    name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    // SIGTERM, then a wait of up to 5 s; no kill follows.
    process_.signal(SIGTERM);
    (void)process_.wait_for_exit(std::chrono::milliseconds{5000});
}

namespace {

// Runs the command through the shell and returns all of its standard output, or an empty text when
// the pipe cannot be opened.
std::string command_output(const std::string& command) {
    std::string text;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return text;
    }
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
        text.append(chunk.data(), got);
    }
    ::pclose(pipe);
    return text;
}

}  // namespace

std::vector<ShownWindow> shown_windows(const std::string& display) {
    const std::string xdotool = "DISPLAY=" + display + " xdotool ";
    // The root window is the only match at depth 0; it is read first so that it can be left out
    // below.
    std::istringstream root{command_output(xdotool + "search --maxdepth 0 --name '' 2>/dev/null")};
    std::string root_id;
    root >> root_id;
    std::istringstream ids{
        command_output(xdotool + "search --onlyvisible --maxdepth 1 --name '' 2>/dev/null")};
    std::vector<ShownWindow> shown;
    for (std::string id; ids >> id;) {
        // Anything other than a run of digits, such as stray output, is skipped along with the
        // root.
        if (id == root_id || id.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        ShownWindow window{id};
        std::istringstream lines{
            command_output(xdotool + "getwindowgeometry --shell " + id + " 2>/dev/null")};
        for (std::string line; std::getline(lines, line);) {
            const auto equals = line.find('=');
            if (equals == std::string::npos) {
                continue;
            }
            const std::string key = line.substr(0, equals);
            // Lines look like "X=320"; atoi turns a value it cannot read into 0, and unknown keys
            // are ignored.
            const int value = std::atoi(line.c_str() + equals + 1);
            if (key == "X") {
                window.x = value;
            } else if (key == "Y") {
                window.y = value;
            } else if (key == "WIDTH") {
                window.width = value;
            } else if (key == "HEIGHT") {
                window.height = value;
            }
        }
        shown.push_back(std::move(window));
    }
    return shown;
}

// Returns the direct children of `parent` whose command line contains --remote-debugging-pipe. A
// parent that is gone gives an empty list, because the error_code form of the iterator then yields
// nothing.
std::vector<int> browser_children(int parent) {
    std::vector<int> found;
    const std::filesystem::path tasks = "/proc/" + std::to_string(parent) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator{tasks, error}) {
        // Each thread has its own children list, so every task folder is read. A child that ended
        // in the meantime has an empty command line and is not kept.
        std::istringstream children{read_text(task.path() / "children")};
        int pid = 0;
        while (children >> pid) {
            const std::string command = read_text("/proc/" + std::to_string(pid) + "/cmdline");
            if (command.find("--remote-debugging-pipe") != std::string::npos) {
                found.push_back(pid);
            }
        }
    }
    return found;
}

}  // namespace kandrel::chromium::testing
