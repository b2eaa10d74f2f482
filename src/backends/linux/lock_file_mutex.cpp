/*
 * Implements the named mutex as an exclusive, non-blocking flock on a file made for each name.
 * create_lock_file_mutex opens or creates the file, checks through the open descriptor that it is
 * a regular file of the effective user, then tries the lock once. The LockFileMutex it returns
 * owns the descriptor, so any lock it got lasts as long as that object.
 */
#include "src/backends/linux/lock_file_mutex.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "src/backends/linux/system_error_text.hpp"
#include "src/backends/linux/unique_fd.hpp"

namespace kandrel::linux_platform {

namespace {

// Holds only the descriptor; whether the lock was taken is reported once, through already_existed
// at creation, and is not kept here.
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
    // A symbolic link there is refused, not followed.
    UniqueFd fd{::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)};
    if (!fd) {
        return std::unexpected(
            platform::PlatformError{system_error_text("cannot open " + file.string(), errno)});
    }
    // A lock file of another owner would let that user hold our mutex.
    struct stat facts {};
    // fstat on the open descriptor checks the very file that was opened, not whatever the name may
    // point to later.
    if (::fstat(fd.get(), &facts) != 0) {
        return std::unexpected(
            platform::PlatformError{system_error_text("cannot read " + file.string(), errno)});
    }
    if (!S_ISREG(facts.st_mode)) {
        return std::unexpected(platform::PlatformError{file.string() + " is not a file"});
    }
    if (facts.st_uid != ::geteuid()) {
        return std::unexpected(platform::PlatformError{file.string() + " belongs to user " +
                                                       std::to_string(facts.st_uid)});
    }
    bool already_existed = false;
    // EINTR retries the attempt; EWOULDBLOCK means another open file description holds the lock,
    // which is reported as already existed rather than as an error, and the object is returned
    // without the lock.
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
