#pragma once

#include <string_view>

#include "context/window/window_definition.hpp"

namespace kandrel::window {

// The application's one window: frameless, 1280 by 820, centred, at least 900 by 600, emerald
// behind the page, titled with the product name and sending its own user agent.
[[nodiscard]] WindowDefinition make_main_window_definition(std::string_view product_name);

}  // namespace kandrel::window
