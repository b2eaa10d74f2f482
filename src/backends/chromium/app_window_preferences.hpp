#pragma once

#include <filesystem>

#include "src/platform/platform_error.hpp"

namespace kandrel::chromium {

// Sets, in the preferences of the profile's default user (Default/Preferences below the
// profile folder), what keeps the browser's own frame and prompts off an app window: the
// window manager's title bar in place of the browser's, no offer to translate the page, no
// sign-in (and so no sync). Everything else in the file is kept; a file that is not a JSON
// object is the browser's to deal with and is left as it is (an error).
[[nodiscard]] platform::PlatformResult<void> prepare_app_window_preferences(
    const std::filesystem::path& profile_folder);

}  // namespace kandrel::chromium
