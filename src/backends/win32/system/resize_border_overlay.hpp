#pragma once
// The resize border overlay of a window without decorations: a child window over the client
// area whose window region is a ring along the edges (or a strip along the top), so that the
// edges resize the window while the web view beneath keeps the rest of the mouse.

#include <windows.h>

#include "src/platform/platform_error.hpp"

namespace kandrel::win32 {

inline constexpr const wchar_t* overlay_class_name = L"CORVEL_DRAG_RESIZE_BORDERS";
inline constexpr const wchar_t* overlay_window_name = L"CORVEL_DRAG_RESIZE_WINDOW";
// Sent to the overlay or to its top-level window: wParam not 0 turns the top-strip flag on.
inline constexpr UINT set_top_strip_message = WM_USER + 100;  // 1124

// The overlay child of `parent`; null when it has none.
[[nodiscard]] HWND find_resize_border_overlay(HWND parent) noexcept;

// Unless `parent` has its overlay already: registers the class, creates the overlay over the
// client area at the top of the child order with the top-strip flag, and subclasses `parent`
// so that the overlay follows its size (zero size while maximised). Returns the overlay.
platform::PlatformResult<HWND> ensure_resize_border_overlay(HWND parent, bool top_strip);

// Puts the overlay back on top of its siblings, for a child added after it (the web view's host).
void raise_resize_border_overlay(HWND parent) noexcept;

// Destroys the overlay and ends the subclassing: a window that gets its decorations back.
void remove_resize_border_overlay(HWND parent) noexcept;

}  // namespace kandrel::win32
