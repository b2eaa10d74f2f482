#pragma once

#include <windows.h>

namespace kandrel::win32 {

// Restores a minimised window that is hidden, where SW_RESTORE would put it (maximised when it
// was maximised before), without showing it, activating it or giving it the keyboard focus:
// every restoring command of the system shows the window, and a restore from minimised also
// focuses it. Event-loop thread of the window.
void restore_unseen(HWND window) noexcept;

}  // namespace kandrel::win32
