#pragma once

#include <string>
#include <variant>
#include <vector>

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

// The window moved to a monitor of another resolution; `size` is its client area there.
struct ScaleChanged {
    double scale_factor{1.0};
    PhysicalSize size;
};

enum class Appearance { Light, Dark };

// The system's light or dark application look changed.
struct ThemeChanged {
    Appearance appearance{Appearance::Light};
};

enum class DragKind { Enter, Over, Drop, Leave };

// A drag from another program over the window's client area. `paths` (UTF-8) for Enter and
// Drop, `position` in client coordinates for all but Leave.
struct Dragged {
    DragKind kind{DragKind::Leave};
    std::vector<std::string> paths;
    PhysicalPosition position;

    friend bool operator==(const Dragged&, const Dragged&) = default;
};

// The user's session is ending (log-off, shutdown): the system may end the process as soon as
// the handling of this event returns. Raised by every window alike; it concerns the application.
struct SessionEnding {};

// The web engine behind the window's web view has failed for good (it could not be started
// again, or keeps failing): the web view shows nothing any more. The window stays until the
// shell lets it go.
struct WebEngineGone {};

using WindowEvent = std::variant<Resized, Moved, CloseRequested, Destroyed, Focused, ScaleChanged,
                                 ThemeChanged, Dragged, SessionEnding, WebEngineGone>;

}  // namespace kandrel::platform
