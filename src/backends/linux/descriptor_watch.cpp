/*
 * Runs a poll loop on a thread of its own over the watched descriptor and an eventfd used only to
 * stop it. start creates the eventfd, then the object, then the thread, which runs run on that
 * object. stop writes to the eventfd, so poll wakes and the loop returns, then joins the thread.
 */
#include "src/backends/linux/descriptor_watch.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "src/backends/linux/system_error_text.hpp"

namespace kandrel::linux_platform {

platform::PlatformResult<std::unique_ptr<DescriptorWatch>> DescriptorWatch::start(
    int fd, std::function<bool()> on_readable) {
    UniqueFd wake{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    if (!wake) {
        return std::unexpected(platform::PlatformError{system_error_text("eventfd", errno)});
    }
    std::unique_ptr<DescriptorWatch> watch{
        new DescriptorWatch{fd, std::move(wake), std::move(on_readable)}};
    // The thread gets a raw pointer, which stays valid because the destructor joins the thread
    // before the object is destroyed.
    watch->thread_ = std::thread{[raw = watch.get()] { raw->run(); }};
    return watch;
}

DescriptorWatch::DescriptorWatch(int fd, UniqueFd wake, std::function<bool()> on_readable)
    : fd_{fd}, wake_{std::move(wake)}, on_readable_{std::move(on_readable)} {}

DescriptorWatch::~DescriptorWatch() {
    stop();
}

void DescriptorWatch::stop() {
    if (!thread_.joinable()) {
        return;
    }
    const std::uint64_t one = 1;
    (void)::write(wake_.get(), &one, sizeof one);
    thread_.join();
}

void DescriptorWatch::run() {
    for (;;) {
        std::array<pollfd, 2> entries{{{fd_, POLLIN, 0}, {wake_.get(), POLLIN, 0}}};
        const int ready = ::poll(entries.data(), entries.size(), -1);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // The wake descriptor comes first: once stop has written, the loop ends even when the
        // watched descriptor is ready too. A poll error other than EINTR also ends it.
        if (ready < 0 || entries[1].revents != 0) {
            return;
        }
        if (entries[0].revents != 0 && !on_readable_()) {
            return;
        }
    }
}

}  // namespace kandrel::linux_platform
