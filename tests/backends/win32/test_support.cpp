/*
 * Drives the calling thread's Win32 message queue so that tests can wait for posted work, and
 * supplies the test program's path and names unique to a run.
 */
#include "tests/backends/win32/test_support.hpp"

#include <atomic>

namespace kandrel::win32::testing {

// `done` is tested before each round, so a condition that already holds returns true without
// serving anything. The deadline is checked only between rounds.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Sleeps for at most 10 ms or until new input arrives, so the loop neither spins nor
        // misses a message posted meanwhile.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void pump_pending() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

std::wstring own_path() {
    // The buffer has room for the longest extended-length path; it is then cut to the length the
    // call reports.
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path;
}

std::string unique_name(std::string_view prefix) {
    // One counter serves every thread, and `fetch_add` is atomic, so no two calls in a process get
    // the same name.
    static std::atomic<unsigned> counter{0};
    return std::string{prefix} + "-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(counter.fetch_add(1));
}

}  // namespace kandrel::win32::testing
