#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/platform/platform_error.hpp"

namespace kandrel::linux_platform {

// The executable file `name` in the first folder of `search_path` (a PATH value) that holds
// one; nothing when none does.
[[nodiscard]] std::optional<std::filesystem::path> find_on_path(std::string_view name,
                                                                std::string_view search_path);

// Whether `path` is a regular file we may execute.
[[nodiscard]] bool is_executable_file(const std::filesystem::path& path);

// One descriptor of ours that the child gets under another number.
struct InheritedFd {
    int ours;
    int theirs;
};

// A child process, ended and reaped with the object (SIGKILL when it is still running).
class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(ChildProcess&& other) noexcept : pid_{std::exchange(other.pid_, -1)} {}
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts `arguments[0]` with `arguments`, this process's environment, standard input and
    // output on /dev/null and standard error as `quiet` says, and `inherited` mapped; no signal
    // blocked, and the termination signals at their default action.
    [[nodiscard]] static platform::PlatformResult<ChildProcess> spawn(
        const std::vector<std::string>& arguments, const std::vector<InheritedFd>& inherited,
        bool quiet);

    // Waits up to `timeout` for the child to end; its wait status, or nothing while it runs.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);
    // Sends the signal when the child has not been reaped yet.
    void signal(int number) const;
    [[nodiscard]] bool running() const { return pid_ > 0; }
    [[nodiscard]] pid_t pid() const { return pid_; }

  private:
    explicit ChildProcess(pid_t pid) : pid_{pid} {}
    void kill_and_reap();

    pid_t pid_{-1};
};

}  // namespace kandrel::linux_platform
