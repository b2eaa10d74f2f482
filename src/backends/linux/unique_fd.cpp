/*
 * Closes the held descriptor, if any, before taking the new one.
 */
#include "src/backends/linux/unique_fd.hpp"

#include <unistd.h>

namespace kandrel::linux_platform {

void UniqueFd::reset(int fd) noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
}

}  // namespace kandrel::linux_platform
