/*
 * Writes raw bytes straight to the system's standard-error channel, looping until all of them are
 * out or a write fails.
 */
#include "support/fatal/standard_error.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>

#include <cerrno>
#endif

namespace kandrel::fatal {

void write_standard_error(std::string_view text) noexcept {
#if defined(_WIN32)
    HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return;
    }
    const char* next = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // WriteFile takes a DWORD count, so each chunk is capped at the largest int; e.g. a 3 GiB
        // text needs at least two calls.
        constexpr std::size_t most = 0x7FFFFFFF;
        const auto chunk = static_cast<DWORD>(left < most ? left : most);
        DWORD written = 0;
        // A successful write of zero bytes would loop forever, so it ends the loop like a failure.
        if (WriteFile(handle, next, chunk, &written, nullptr) == FALSE || written == 0) {
            return;
        }
        next += written;
        left -= written;
    }
#else
    const char* next = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, next, left);
        if (written < 0) {
            // An interrupted call is retried with the same remaining bytes.
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // A zero-byte result would never shrink left, so the loop stops here.
        if (written == 0) {
            return;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
#endif
}

}  // namespace kandrel::fatal
