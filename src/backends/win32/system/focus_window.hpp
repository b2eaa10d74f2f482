#pragma once

#include <windows.h>

#include <functional>

#include "src/platform/platform_error.hpp"

namespace kandrel::win32 {

// What focus_window asks of the system, one step each; tests put their own in.
struct FocusSteps {
    std::function<bool()> is_visible;
    std::function<bool()> is_minimized;
    std::function<bool()> is_foreground;
    // SetForegroundWindow: false when the system refuses.
    std::function<bool()> make_foreground;
    std::function<void()> press_left_alt;
};

// A visible window that is not minimised and not already the foreground window becomes the
// foreground window. The system refuses that to a process that did not receive the last input;
// a synthetic press and release of the left Alt key counts as input, so it is sent once and the
// request made once more. Any other window is left alone.
platform::PlatformResult<void> focus_with_steps(const FocusSteps& steps);

// focus_with_steps for a real window.
platform::PlatformResult<void> focus_window(HWND window);

// The left-Alt virtual key with the Alt scan code, marked as an extended key, down then up.
void press_and_release_left_alt() noexcept;

}  // namespace kandrel::win32
