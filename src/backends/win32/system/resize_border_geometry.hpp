#pragma once
// The shape and hit testing of the resize border overlay, in the overlay's client coordinates
// (which are the top-level window's: the overlay covers its whole client area).

#include <windows.h>

namespace kandrel::win32 {

// The sizing frame at the window's DPI: SM_CXFRAME wide on the left and right, SM_CYFRAME high
// at the top and bottom.
struct BorderFrame {
    LONG width{0};
    LONG height{0};
};

// The rectangle cut out of the client area: inset by the frame on all four sides (the overlay is
// a ring along the edges), or, with the top strip, the full width from the frame height down
// (the overlay is a strip along the top edge).
[[nodiscard]] RECT overlay_inner_rect(LONG width, LONG height, BorderFrame frame,
                                      bool top_strip) noexcept;

// The edge or corner under `point`: with the top strip always HTTOP; otherwise the edge within
// the frame of it, a corner where two meet, and HTTRANSPARENT elsewhere, so that the web view
// beneath receives the mouse.
[[nodiscard]] LRESULT resize_border_hit(POINT point, LONG width, LONG height, BorderFrame frame,
                                        bool top_strip) noexcept;

// Whether a hit is one of the eight edges and corners.
[[nodiscard]] bool is_resize_edge(LRESULT hit) noexcept;

}  // namespace kandrel::win32
