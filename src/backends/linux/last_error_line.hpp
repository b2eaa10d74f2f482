#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "src/backends/linux/descriptor_watch.hpp"
#include "src/backends/linux/unique_fd.hpp"
#include "src/platform/platform_error.hpp"

namespace kandrel::linux_platform {

// A line longer than this keeps its first bytes only.
inline constexpr std::size_t error_line_limit = 1000;

// A child's standard error, read to its end on a thread of its own so that the child never
// blocks on it, keeping only the last line that is not empty: what a program that fails
// usually says last is why.
//
// Threading: any thread.
class LastErrorLine {
  public:
    // Takes the read end of the pipe that the child has as its standard error.
    [[nodiscard]] static platform::PlatformResult<std::unique_ptr<LastErrorLine>> start(
        UniqueFd read_end);
    LastErrorLine(const LastErrorLine&) = delete;
    LastErrorLine& operator=(const LastErrorLine&) = delete;
    ~LastErrorLine();  // stops reading

    // The last line so far, without its line end (empty when there is none), after waiting up
    // to `bound` for the end of the stream, so that the last words of a child that has just
    // ended are in.
    [[nodiscard]] std::string last_line(std::chrono::milliseconds bound);

  private:
    explicit LastErrorLine(UniqueFd read_end) : fd_{std::move(read_end)} {}
    // On the watch's thread; false at the end of the stream.
    bool read_some();
    void end_line();

    UniqueFd fd_;
    std::mutex mutex_;
    std::condition_variable ended_changed_;
    bool ended_{false};
    std::string current_;
    bool current_cut_{false};
    std::string last_;
    std::unique_ptr<DescriptorWatch> watch_;
};

}  // namespace kandrel::linux_platform
