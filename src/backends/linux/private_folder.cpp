/*
 * Checks folders that must belong to one user. claim_private_folder creates the folder when
 * missing and then inspects whatever is at the path with lstat, so a folder that already existed
 * passes only on the same terms as a new one. is_own_writable_folder is a yes-or-no test that
 * follows links.
 */
#include "src/backends/linux/private_folder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "src/backends/linux/system_error_text.hpp"

namespace kandrel::linux_platform {

platform::PlatformResult<void> claim_private_folder(const std::filesystem::path& path, uid_t user) {
    const std::string shown = path.string();
    // An existing entry (EEXIST) is no error here; it is vetted below exactly like a new folder.
    if (::mkdir(path.c_str(), 0700) == 0) {
        // The umask may have taken the owner's own bits.
        (void)::chmod(path.c_str(), 0700);
    } else if (errno != EEXIST) {
        return std::unexpected(
            platform::PlatformError{system_error_text("cannot make " + shown, errno)});
    }
    struct stat facts {};
    if (::lstat(path.c_str(), &facts) != 0) {
        return std::unexpected(
            platform::PlatformError{system_error_text("cannot read " + shown, errno)});
    }
    if (S_ISLNK(facts.st_mode)) {
        return std::unexpected(platform::PlatformError{shown + " is a symbolic link"});
    }
    if (!S_ISDIR(facts.st_mode)) {
        return std::unexpected(platform::PlatformError{shown + " is not a folder"});
    }
    if (facts.st_uid != user) {
        return std::unexpected(
            platform::PlatformError{shown + " belongs to user " + std::to_string(facts.st_uid)});
    }
    // 077 covers every group and other permission bit, so e.g. mode 0750 fails while 0700 passes.
    if ((facts.st_mode & 077) != 0) {
        return std::unexpected(platform::PlatformError{shown + " is open to other users"});
    }
    return {};
}

bool is_own_writable_folder(const std::filesystem::path& path, uid_t user) {
    struct stat facts {};
    // 022 rejects folders that group or others may write in but lets them read, e.g. 0755 passes;
    // access() then asks whether the real user may write and search there.
    return ::stat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode) && facts.st_uid == user &&
           (facts.st_mode & 022) == 0 && ::access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace kandrel::linux_platform
