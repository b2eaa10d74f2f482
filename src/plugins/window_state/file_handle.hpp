#pragma once
// An open file of the system (a handle on Windows, a descriptor elsewhere), closed once.

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <utility>

namespace kandrel::window_state {

class FileHandle {
  public:
#ifdef _WIN32
    using Native = HANDLE;
#else
    using Native = int;
#endif

    // Takes over `native`, which may be the system's "no file" (a failed open).
    explicit FileHandle(Native native) noexcept : native_{native} {}
    FileHandle(FileHandle&& other) noexcept : native_{std::exchange(other.native_, none())} {}
    FileHandle& operator=(FileHandle&&) = delete;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        (void)close();
    }

    [[nodiscard]] bool is_open() const noexcept {
#ifdef _WIN32
        return native_ != INVALID_HANDLE_VALUE;
#else
        return native_ >= 0;
#endif
    }
    [[nodiscard]] Native get() const noexcept {
        return native_;
    }

    // Closes the file now; false when the system reports a failure (its code is the system's
    // last error). Closing a file that is not open does nothing.
    [[nodiscard]] bool close() noexcept {
        if (!is_open()) {
            return true;
        }
#ifdef _WIN32
        return CloseHandle(std::exchange(native_, none())) != FALSE;
#else
        return ::close(std::exchange(native_, none())) == 0;
#endif
    }

  private:
    [[nodiscard]] static Native none() noexcept {
#ifdef _WIN32
        return INVALID_HANDLE_VALUE;
#else
        return -1;
#endif
    }

    Native native_;
};

}  // namespace kandrel::window_state
