#pragma once

#include <windows.h>

#include "src/platform/platform_error.hpp"

namespace kandrel::win32 {

// The calling thread's last Win32 error as the shell passes it on: "<system text> (os error N)".
// Read it first, before any other call can change it.
[[nodiscard]] platform::PlatformError last_error();

[[nodiscard]] platform::PlatformError error_from_code(DWORD code);

// An HRESULT: the Win32 code inside it when it carries one, else the HRESULT itself.
[[nodiscard]] platform::PlatformError error_from_hresult(HRESULT result);

// Success, or the failed HRESULT as an error.
[[nodiscard]] platform::PlatformResult<void> check_hresult(HRESULT result);

}  // namespace kandrel::win32
