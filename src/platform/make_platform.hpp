#pragma once

#include <memory>

#include "src/platform/platform.hpp"

namespace kandrel::platform {

// The platform of this build: each backend (Win32, the Chromium stand-in) defines it, and the
// program's entry function takes it from here.
[[nodiscard]] std::shared_ptr<Platform> make_platform();

}  // namespace kandrel::platform
