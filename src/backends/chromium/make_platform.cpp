/*
 * Picks the Chromium backend as the platform; each call makes a new ChromiumPlatform that is
 * shared by its holders.
 */
#include "src/platform/make_platform.hpp"

#include "src/backends/chromium/chromium_platform.hpp"

namespace kandrel::platform {

std::shared_ptr<Platform> make_platform() {
    return std::make_shared<chromium::ChromiumPlatform>();
}

}  // namespace kandrel::platform
