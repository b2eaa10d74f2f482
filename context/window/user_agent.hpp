#pragma once

#include <string_view>

namespace kandrel::window {

// The main window's user agent: a desktop browser's string and the app's own two tokens.
inline constexpr std::string_view main_window_user_agent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/126.0.0.0 Safari/537.36 QuellmarkApp/palvery QuellmarkDesktop/1.0";

}  // namespace kandrel::window
