#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "src/backends/linux/unique_fd.hpp"
#include "src/platform/platform_error.hpp"

namespace kandrel::linux_platform {

// A thread of its own that waits for a descriptor to become readable and hands each readiness
// to `on_readable`, until that returns false or the watch is stopped. The descriptor stays the
// caller's and must outlive the watch.
//
// Threading: start(), stop() and the destructor from any thread but the watch's own;
// `on_readable` runs on the watch's thread.
class DescriptorWatch {
  public:
    [[nodiscard]] static platform::PlatformResult<std::unique_ptr<DescriptorWatch>> start(
        int fd, std::function<bool()> on_readable);
    DescriptorWatch(const DescriptorWatch&) = delete;
    DescriptorWatch& operator=(const DescriptorWatch&) = delete;
    ~DescriptorWatch();  // stop()

    // Ends the wait and joins the thread; `on_readable` is not called afterwards. A second
    // call does nothing.
    void stop();

  private:
    DescriptorWatch(int fd, UniqueFd wake, std::function<bool()> on_readable);
    void run();

    int fd_;
    UniqueFd wake_;
    std::function<bool()> on_readable_;
    std::thread thread_;
};

}  // namespace kandrel::linux_platform
