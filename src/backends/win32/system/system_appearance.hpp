#pragma once
// What the web-view layer reads of the system's look: the application theme the user chose and
// whether the system is Windows 7, whose web views take no transparent background.

#include "context/window/window_options.hpp"

namespace kandrel::win32 {

// The system's application theme (the user's "apps use light theme" choice); light when the
// system has no such choice or it cannot be read.
[[nodiscard]] window::Theme system_app_theme() noexcept;

// Whether the system's version is 6.1, as the kernel reports it (the compatibility shims of
// GetVersionEx would hide it).
[[nodiscard]] bool is_windows_7() noexcept;

}  // namespace kandrel::win32
