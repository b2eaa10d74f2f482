#pragma once

#include <optional>
#include <string>

#include "src/platform/geometry.hpp"
#include "support/json/value.hpp"

namespace kandrel::chromium {

enum class WindowShowState { normal, minimized, maximized, fullscreen };

// A browser window's bounds and state as the Browser domain reports them.
struct WindowBounds {
    platform::PhysicalPosition position;
    platform::PhysicalSize size;
    WindowShowState state{WindowShowState::normal};
};

// Reads a Browser.Bounds object; nothing when a member is missing or out of range.
[[nodiscard]] std::optional<WindowBounds> read_window_bounds(const json::Value& bounds);

[[nodiscard]] const char* show_state_name(WindowShowState state);

}  // namespace kandrel::chromium
