#pragma once
// The object one of our windows belongs to, kept in the window's user data: its creator passes
// it as the last argument of CreateWindowExW, and the window procedure finds it on every message.

#include <windows.h>

namespace kandrel::win32 {

// Null for the messages before WM_NCCREATE and after the owner cleared the user data.
template <class Owner>
[[nodiscard]] Owner* window_owner(HWND window, UINT message, LPARAM lparam) noexcept {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace kandrel::win32
