/*
 * Brings a window to the foreground in at most two attempts, with a synthetic left-Alt tap between
 * them. focus_window first checks that the handle still names a window. It then gives
 * focus_with_steps a set of callables bound to that handle. focus_with_steps only sequences those
 * callables, so the same order of checks and retries runs whether they make real system calls or
 * are substitutes.
 */
#include "src/backends/win32/system/focus_window.hpp"

#include <array>

namespace kandrel::win32 {

platform::PlatformResult<void> focus_with_steps(const FocusSteps& steps) {
    // A window that is hidden, minimised or already in the foreground counts as a success with
    // nothing done.
    if (!steps.is_visible() || steps.is_minimized() || steps.is_foreground()) {
        return {};
    }
    if (steps.make_foreground()) {
        return {};
    }
    // Alt is sent only after a first refusal, and only once; a second refusal becomes the error
    // below.
    steps.press_left_alt();
    if (steps.make_foreground()) {
        return {};
    }
    return std::unexpected(
        platform::PlatformError{"the system refused to bring the window to the foreground"});
}

platform::PlatformResult<void> focus_window(HWND window) {
    if (IsWindow(window) == FALSE) {
        return std::unexpected(platform::PlatformError{"the window is destroyed"});
    }
    return focus_with_steps(FocusSteps{
        .is_visible = [window] { return IsWindowVisible(window) != FALSE; },
        .is_minimized = [window] { return IsIconic(window) != FALSE; },
        .is_foreground = [window] { return GetForegroundWindow() == window; },
        .make_foreground = [window] { return SetForegroundWindow(window) != FALSE; },
        .press_left_alt = [] { press_and_release_left_alt(); },
    });
}

void press_and_release_left_alt() noexcept {
    const auto scan = static_cast<WORD>(MapVirtualKeyW(VK_MENU, MAPVK_VK_TO_VSC));
    std::array<INPUT, 2> inputs{};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = VK_LMENU;
        input.ki.wScan = scan;
        input.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
    }
    inputs[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace kandrel::win32
