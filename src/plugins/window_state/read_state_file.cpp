#include "src/plugins/window_state/read_state_file.hpp"

#include <array>
#include <cstdint>
#include <utility>

#include "src/plugins/window_state/file_handle.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace kandrel::window_state {
namespace {

using StateText = std::expected<std::string, std::string>;

std::unexpected<std::string> failure(const char* text) {
    return std::unexpected(std::string{text});
}

constexpr const char* not_opened = "the state file cannot be opened";
constexpr const char* not_read = "the state file cannot be read";
constexpr const char* not_regular = "the state file is not a regular file";
constexpr const char* too_large = "the state file is too large";

#ifdef _WIN32

StateText read_opened(HANDLE handle) {
    // A pipe or a device would block a read or has no size; only a file on a disk is read.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        return failure(not_regular);
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) {
        return failure(not_read);
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return failure(not_regular);
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) {
        return failure(not_read);
    }
    if (size.QuadPart < 0 || static_cast<std::uint64_t>(size.QuadPart) > state_file_limit) {
        return failure(too_large);
    }
    std::string text;
    std::array<char, 8192> buffer{};
    for (;;) {
        DWORD taken = 0;
        if (!ReadFile(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &taken, nullptr)) {
            return failure(not_read);
        }
        if (taken == 0) {
            return text;
        }
        // The file may grow after its size was read.
        if (text.size() + taken > state_file_limit) {
            return failure(too_large);
        }
        text.append(buffer.data(), taken);
    }
}

#else

StateText read_opened(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return failure(not_read);
    }
    if (!S_ISREG(status.st_mode)) {
        return failure(not_regular);
    }
    if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > state_file_limit) {
        return failure(too_large);
    }
    std::string text;
    std::array<char, 8192> buffer{};
    for (;;) {
        const ssize_t taken = ::read(descriptor, buffer.data(), buffer.size());
        if (taken < 0) {
            if (errno == EINTR) {
                continue;
            }
            return failure(not_read);
        }
        if (taken == 0) {
            return text;
        }
        // The file may grow after its size was read.
        if (text.size() + static_cast<std::size_t>(taken) > state_file_limit) {
            return failure(too_large);
        }
        text.append(buffer.data(), static_cast<std::size_t>(taken));
    }
}

#endif

}  // namespace

StateText read_state_file(const platform::Path& path) {
#ifdef _WIN32
    const FileHandle file{CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
#else
    // Without O_NONBLOCK the open itself waits for a writer on a FIFO.
    const FileHandle file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
#endif
    if (!file.is_open()) {
        return failure(not_opened);
    }
    return read_opened(file.get());
}

}  // namespace kandrel::window_state
