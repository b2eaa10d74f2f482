#include "src/backends/win32/system/restore_unseen.hpp"

#include <commctrl.h>

#include "src/backends/win32/system/unique_handle.hpp"

namespace kandrel::win32 {

namespace {

constexpr UINT_PTR unseen_subclass_id = 0x4B48;  // one at a time per window

// The placement changes of the restore, without their showing and activating, and without the
// activation notice the restore sends itself.
LRESULT CALLBACK keep_unseen(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                             DWORD_PTR) {
    if (message == WM_WINDOWPOSCHANGING) {
        auto* position = reinterpret_cast<WINDOWPOS*>(lparam);
        position->flags = (position->flags & ~static_cast<UINT>(SWP_SHOWWINDOW)) | SWP_NOACTIVATE;
    } else if (message == WM_ACTIVATE) {
        return 0;
    }
    return DefSubclassProc(window, message, wparam, lparam);
}

// While the restore runs on this thread: no hidden window is activated or focused.
LRESULT CALLBACK refuse_hidden_focus(int code, WPARAM wparam, LPARAM lparam) {
    if ((code == HCBT_ACTIVATE || code == HCBT_SETFOCUS) && wparam != 0 &&
        IsWindowVisible(reinterpret_cast<HWND>(wparam)) == FALSE) {
        return 1;
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

// The window subclassed by keep_unseen for the object's life.
class UnseenWhileRestoring {
  public:
    explicit UnseenWhileRestoring(HWND window) noexcept
        : window_{window},
          subclassed_{SetWindowSubclass(window, &keep_unseen, unseen_subclass_id, 0) != FALSE} {}
    ~UnseenWhileRestoring() {
        if (subclassed_) {
            RemoveWindowSubclass(window_, &keep_unseen, unseen_subclass_id);
        }
    }
    UnseenWhileRestoring(const UnseenWhileRestoring&) = delete;
    UnseenWhileRestoring& operator=(const UnseenWhileRestoring&) = delete;

  private:
    HWND window_;
    bool subclassed_;
};

}  // namespace

void restore_unseen(HWND window) noexcept {
    const UnseenWhileRestoring unseen{window};
    const UniqueHook refusing{
        SetWindowsHookExW(WH_CBT, &refuse_hidden_focus, nullptr, GetCurrentThreadId())};
    ShowWindow(window, SW_RESTORE);
}

}  // namespace kandrel::win32
