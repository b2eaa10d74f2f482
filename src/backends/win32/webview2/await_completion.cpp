/*
 * Runs a nested message loop on the event-loop thread until a caller-supplied condition holds.
 */
#include "src/backends/win32/webview2/await_completion.hpp"

// clang-format off
#include <windows.h>
// clang-format on

#include "src/backends/win32/system/win32_error.hpp"

namespace kandrel::win32::webview2 {

platform::PlatformResult<void> await_completion(const std::function<bool()>& arrived) {
    while (!arrived()) {
        MSG message{};
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        // GetMessageA returns -1 on failure, 0 on WM_QUIT and nonzero otherwise; the quit's exit
        // code is in wParam and is posted again with it.
        if (got == -1) {
            return std::unexpected(last_error());
        }
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return std::unexpected(platform::PlatformError{
                "the event loop was asked to quit while the web view was being created"});
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return {};
}

}  // namespace kandrel::win32::webview2
