#include "src/backends/linux/lock_file_mutex.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <memory>

#include "src/backends/linux/system_error_text.hpp"
#include "src/backends/linux/unique_fd.hpp"

namespace kandrel::linux_platform {

namespace {

class LockFileMutex final : public platform::NamedMutex {
  public:
    explicit LockFileMutex(UniqueFd fd) : fd_{std::move(fd)} {}
    // Closing the descriptor releases the lock, if this object held it.

  private:
    UniqueFd fd_;
};

}  // namespace

platform::PlatformResult<platform::NamedMutexCreation> create_lock_file_mutex(
    const std::filesystem::path& file) {
    UniqueFd fd{::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)};
    if (!fd) {
        return std::unexpected(
            platform::PlatformError{system_error_text("cannot open " + file.string(), errno)});
    }
    bool already_existed = false;
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            return std::unexpected(
                platform::PlatformError{system_error_text("cannot lock " + file.string(), errno)});
        }
        already_existed = true;
        break;
    }
    return platform::NamedMutexCreation{std::make_unique<LockFileMutex>(std::move(fd)),
                                        already_existed};
}

}  // namespace kandrel::linux_platform
