#include "src/plugins/window_state/file_replacement.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "src/plugins/window_state/file_handle.hpp"
#include "support/fatal/system_error.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#endif

namespace kandrel::window_state {
namespace {

using Path = platform::Path;
using Result = std::expected<void, std::string>;

std::unexpected<std::string> system_failure(std::int32_t code) {
    return std::unexpected(fatal::SystemError::from_code(code).display());
}

#ifdef _WIN32

std::unexpected<std::string> last_failure() {
    return system_failure(static_cast<std::int32_t>(GetLastError()));
}

std::expected<FileHandle, std::string> create_file(const Path& path) {
    FileHandle file{CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (!file.is_open()) {
        return last_failure();
    }
    return file;
}

// Returns the bytes taken, 0 when the system took none, or a failure.
std::expected<std::size_t, std::string> write_some(const FileHandle& file, std::string_view bytes) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30U));
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), chunk, &written, nullptr)) {
        return last_failure();
    }
    return static_cast<std::size_t>(written);
}

Result flush_to_disk(const FileHandle& file) {
    if (!FlushFileBuffers(file.get())) {
        return last_failure();
    }
    return {};
}

bool is_folder(const Path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// 0, or the system's error code.
std::int32_t make_directory(const Path& path) {
    return CreateDirectoryW(path.c_str(), nullptr) ? 0 : static_cast<std::int32_t>(GetLastError());
}

bool is_not_found(std::int32_t code) {
    return code == ERROR_PATH_NOT_FOUND || code == ERROR_FILE_NOT_FOUND;
}

// The system's move refuses a read-only target, but not every implementation of it does (Wine
// replaces it): refuse it here as opening it for writing would.
Result check_replaceable(const Path& target) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return system_failure(ERROR_ACCESS_DENIED);
    }
    return {};
}

// Replaces the target in one step; the data reaches the disk before the call returns.
Result move_over(const Path& from, const Path& to) {
    if (!MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return last_failure();
    }
    return {};
}

void remove_file(const Path& path) {
    DeleteFileW(path.c_str());
}

unsigned long process_id() {
    return GetCurrentProcessId();
}

class FindHandle {
  public:
    explicit FindHandle(HANDLE handle) : handle_{handle} {}
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    ~FindHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            FindClose(handle_);
        }
    }
    [[nodiscard]] HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

// The entries of `folder` that are not folders; none when it cannot be read. The system's own
// listing, as std::filesystem's would bring the C++ runtime's streams and locales along.
std::vector<Path> files_in(const Path& folder) {
    std::vector<Path> files;
    WIN32_FIND_DATAW found{};
    const FindHandle search{FindFirstFileW((folder / L"*").c_str(), &found)};
    if (search.get() == INVALID_HANDLE_VALUE) {
        return files;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            files.push_back(folder / found.cFileName);
        }
    } while (FindNextFileW(search.get(), &found));
    return files;
}

#else

std::unexpected<std::string> last_failure() {
    return system_failure(errno);
}

std::expected<FileHandle, std::string> create_file(const Path& path) {
    FileHandle file{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    if (!file.is_open()) {
        return last_failure();
    }
    return file;
}

// Returns the bytes taken, 0 when the system took none, or a failure. An interrupted write is
// tried again.
std::expected<std::size_t, std::string> write_some(const FileHandle& file, std::string_view bytes) {
    for (;;) {
        const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
        if (written >= 0) {
            return static_cast<std::size_t>(written);
        }
        if (errno != EINTR) {
            return last_failure();
        }
    }
}

Result flush_to_disk(const FileHandle& file) {
    if (::fsync(file.get()) != 0) {
        return last_failure();
    }
    return {};
}

bool is_folder(const Path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// 0, or the system's error code.
std::int32_t make_directory(const Path& path) {
    return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

bool is_not_found(std::int32_t code) {
    return code == ENOENT;
}

// A rename would replace even a read-only file; refuse what a write in place could not open.
// A link is judged by the file it leads to; one that leads to no file protects nothing, and the
// rename replaces the link itself.
Result check_replaceable(const Path& target) {
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0) {
        const int code = errno;
        struct stat link {};
        if (code == ENOENT || (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode))) {
            return {};
        }
        return system_failure(code);
    }
    constexpr mode_t write_bits = S_IWUSR | S_IWGRP | S_IWOTH;
    if ((status.st_mode & write_bits) == 0) {
        return system_failure(EACCES);
    }
    if (::access(target.c_str(), W_OK) != 0) {
        return last_failure();
    }
    return {};
}

Result move_over(const Path& from, const Path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return last_failure();
    }
    // The rename itself reaches the disk with the folder's own entry; where that cannot be
    // flushed the file is replaced all the same.
    const int folder = ::open(to.parent_path().empty() ? "." : to.parent_path().c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return {};
}

void remove_file(const Path& path) {
    ::unlink(path.c_str());
}

unsigned long process_id() {
    return static_cast<unsigned long>(::getpid());
}

// The entries of `folder` that are not folders; none when it cannot be read.
std::vector<Path> files_in(const Path& folder) {
    std::vector<Path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator entries{folder, error}, end; !error && entries != end;
         entries.increment(error)) {
        std::error_code kind_error;
        if (!entries->is_directory(kind_error)) {
            files.push_back(entries->path());
        }
    }
    return files;
}

#endif

// An ASCII text in the system's own form of names, so that no name needs converting.
Path::string_type native_ascii(std::string_view text) {
    return {text.begin(), text.end()};
}

Result write_all(const FileHandle& file, std::string_view text) {
    while (!text.empty()) {
        auto written = write_some(file, text);
        if (!written) {
            return std::unexpected(std::move(written.error()));
        }
        if (*written == 0) {
            return std::unexpected(std::string{write_whole_buffer_text});
        }
        text.remove_prefix(*written);
    }
    return {};
}

// Writes, flushes and closes the temporary file.
Result write_temporary(const Path& path, std::string_view text) {
    auto file = create_file(path);
    if (!file) {
        return std::unexpected(std::move(file.error()));
    }
    if (auto done = write_all(*file, text); !done) {
        return done;
    }
    if (auto done = flush_to_disk(*file); !done) {
        return done;
    }
    if (!file->close()) {
        return last_failure();
    }
    return {};
}

// "<target name>.<digits>.tmp": the temporary file of a save, by this or any other process.
// Compared in the system's own form of names, so that no name needs converting.
bool is_temporary_of(const Path::string_type& name, const Path::string_type& target_name) {
    const Path::string_type suffix = native_ascii(".tmp");
    if (name.size() <= target_name.size() + 1 + suffix.size() || !name.starts_with(target_name) ||
        name[target_name.size()] != '.' || !name.ends_with(suffix)) {
        return false;
    }
    const auto first = name.begin() + static_cast<std::ptrdiff_t>(target_name.size() + 1);
    const auto last = name.end() - static_cast<std::ptrdiff_t>(suffix.size());
    return std::all_of(first, last, [](auto c) { return c >= '0' && c <= '9'; });
}

// A save cut short (a crash, a power cut) leaves its temporary file behind; nothing else would
// ever remove it.
void remove_stale_temporaries(const Path& target) {
    const Path folder =
        target.parent_path().empty() ? Path{native_ascii(".")} : target.parent_path();
    const Path::string_type target_name = target.filename().native();
    for (const Path& path : files_in(folder)) {
        if (is_temporary_of(path.filename().native(), target_name)) {
            remove_file(path);
        }
    }
}

}  // namespace

// The folder first, its parents only when they are missing: the error is the one the system
// gives for the folder itself.
Result create_folders(const Path& folder) {
    if (folder.empty() || is_folder(folder)) {
        return {};
    }
    std::int32_t code = make_directory(folder);
    if (code != 0 && is_not_found(code) && folder.has_relative_path() &&
        folder.parent_path() != folder) {
        if (auto parent = create_folders(folder.parent_path()); !parent) {
            return parent;
        }
        code = make_directory(folder);
    }
    // Made meanwhile by someone else is as good as made.
    if (code != 0 && !is_folder(folder)) {
        return system_failure(code);
    }
    return {};
}

Result replace_file(const Path& target, std::string_view text) {
    if (auto replaceable = check_replaceable(target); !replaceable) {
        return replaceable;
    }
    remove_stale_temporaries(target);
    // One name per process: saves of one process never overlap (the table lock is held across
    // them), and the process id keeps another instance's save apart.
    Path temporary = target;
    temporary += native_ascii("." + std::to_string(process_id()) + ".tmp");
    auto written = write_temporary(temporary, text);
    if (written) {
        written = move_over(temporary, target);
    }
    if (!written) {
        remove_file(temporary);
    }
    return written;
}

}  // namespace kandrel::window_state
