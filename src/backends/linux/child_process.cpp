/*
 * Starts and owns child processes on Linux, and finds programs on a PATH-style list. spawn builds
 * posix_spawn file actions and attributes, launches the program and wraps its pid in a
 * ChildProcess. The object owns that pid until wait_for_exit reaps it, or until it is killed and
 * reaped on destruction or move-assignment. A pid of -1 marks an empty or already reaped object,
 * and signal, wait_for_exit and kill_and_reap do nothing on it.
 */
#include "src/backends/linux/child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "src/backends/linux/system_error_text.hpp"
#include "src/backends/linux/termination_signals.hpp"

extern char** environ;

namespace kandrel::linux_platform {

bool is_executable_file(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::filesystem::path> find_on_path(std::string_view name,
                                                  std::string_view search_path) {
    // A name with a slash is a path rather than something to search for, and an empty name matches
    // nothing; both give nothing.
    if (name.empty() || name.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    while (true) {
        // Each pass takes the text up to the next colon. For "/usr/bin::/bin" the folders tried
        // are /usr/bin, the current folder, then /bin.
        const std::size_t colon = search_path.find(':');
        const std::string_view folder = search_path.substr(0, colon);
        // An empty entry is the current folder, by the shell's rule.
        std::filesystem::path candidate =
            std::filesystem::path{folder.empty() ? std::string_view{"."} : folder} /
            std::filesystem::path{name};
        if (is_executable_file(candidate)) {
            return candidate;
        }
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        search_path.remove_prefix(colon + 1);
    }
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // The child this object held is killed and reaped before the object takes over the other's
        // pid, which leaves the other empty.
        kill_and_reap();
        pid_ = std::exchange(other.pid_, -1);
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    kill_and_reap();
}

void ChildProcess::kill_and_reap() {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

platform::PlatformResult<ChildProcess> ChildProcess::spawn(
    const std::vector<std::string>& arguments, const std::vector<InheritedFd>& inherited,
    bool quiet) {
    if (arguments.empty()) {
        return std::unexpected(platform::PlatformError{"no program to start"});
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    struct ActionsGuard {
        posix_spawn_file_actions_t* actions;
        ~ActionsGuard() { posix_spawn_file_actions_destroy(actions); }
    } guard{&actions};
    // Standard input and output always go to /dev/null; standard error stays this process's unless
    // quiet is set.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    for (const InheritedFd& fd : inherited) {
        // Our descriptors are close-on-exec; dup2 gives the child a copy without the flag.
        posix_spawn_file_actions_adddup2(&actions, fd.ours, fd.theirs);
    }
    // The child would inherit the termination signals blocked, and so never end on them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    struct AttributesGuard {
        posix_spawnattr_t* attributes;
        ~AttributesGuard() { posix_spawnattr_destroy(attributes); }
    } attributes_guard{&attributes};
    sigset_t none;
    sigemptyset(&none);
    // The child's signal mask is emptied and the termination signals are reset to their default
    // action. Both take effect only because the flags set below ask for them.
    const sigset_t defaults = termination_signal_set();
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does no PATH search, so arguments[0] must be a path. Its error number comes back
    // as the result rather than in errno.
    const int failed =
        ::posix_spawn(&pid, arguments.front().c_str(), &actions, &attributes, argv.data(), environ);
    if (failed != 0) {
        return std::unexpected(platform::PlatformError{
            system_error_text("cannot start " + arguments.front(), failed)});
    }
    return ChildProcess{pid};
}

std::optional<int> ChildProcess::wait_for_exit(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) {
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        // A reaped child, or a wait error other than EINTR, ends the ownership either way. In the
        // error case the status returned is 0.
        if (done == pid_ || (done < 0 && errno != EINTR)) {
            pid_ = -1;
            return status;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        // Polls every 10 milliseconds, so the wait can run past the deadline by about that much.
        std::this_thread::sleep_for(std::chrono::milliseconds{10});
    }
}

void ChildProcess::signal(int number) const {
    // Once pid_ is -1 the child has been reaped and its pid may belong to another process, so no
    // signal is sent.
    if (pid_ > 0) {
        ::kill(pid_, number);
    }
}

}  // namespace kandrel::linux_platform
