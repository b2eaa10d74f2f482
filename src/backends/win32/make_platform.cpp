/*
 * Returns the Windows platform, in shared ownership, behind the generic platform interface.
 */
#include "src/platform/make_platform.hpp"

#include "src/backends/win32/platform.hpp"

namespace kandrel::platform {

std::shared_ptr<Platform> make_platform() {
    return std::make_shared<win32::Platform>();
}

}  // namespace kandrel::platform
