/*
 * Builds the fixed definition of the application's main window from a product name.
 */
#include "context/window/main_window_definition.hpp"

#include <string>
#include <utility>

#include "context/window/user_agent.hpp"

namespace kandrel::window {

WindowDefinition make_main_window_definition(std::string_view product_name) {
    std::string label{"main"};
    std::string app_path{"index.html"};
    std::string user_agent{main_window_user_agent};
    std::string title{product_name};
    // Designated initializers must follow WindowDefinition's member order; every member not named
    // here, such as create, resizable or focus, keeps its struct default.
    return WindowDefinition{
        .label = std::move(label),
        .url = AppPath{std::move(app_path)},
        .userAgent = std::move(user_agent),
        .center = true,
        .width = 1280,
        .height = 820,
        .minWidth = 900,
        .minHeight = 600,
        .title = std::move(title),
        .decorations = false,
        .backgroundColor = Color{.red = 5, .green = 150, .blue = 105, .alpha = 255},
    };
}

}  // namespace kandrel::window
