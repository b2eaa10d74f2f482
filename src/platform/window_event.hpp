#pragma once

#include <variant>

#include "src/platform/geometry.hpp"

namespace kandrel::platform {

// The client area has a new size.
struct Resized {
    PhysicalSize size;
};

// The window's outer top-left corner has moved.
struct Moved {
    PhysicalPosition position;
};

// The user or a close request asks the window to close; it stays until it is destroyed.
struct CloseRequested {};

// The system window is gone; no request or query reaches it any more.
struct Destroyed {};

// The window gained or lost the keyboard focus.
struct Focused {
    bool focused{false};
};

using WindowEvent = std::variant<Resized, Moved, CloseRequested, Destroyed, Focused>;

}  // namespace kandrel::platform
