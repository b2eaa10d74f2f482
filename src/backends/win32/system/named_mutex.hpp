#pragma once

#include <string_view>

#include "src/platform/platform_error.hpp"
#include "src/platform/single_instance.hpp"

namespace kandrel::win32 {

// CreateMutexW with no security attributes, initial ownership asked for, and the name as it is
// (no namespace prefix: the mutex belongs to the session). `already_existed` is the system's
// ERROR_ALREADY_EXISTS; the process then does not own it. The mutex object releases and closes
// the handle when destroyed, on the thread that created it.
[[nodiscard]] platform::PlatformResult<platform::NamedMutexCreation> create_named_mutex(
    std::string_view name);

}  // namespace kandrel::win32
