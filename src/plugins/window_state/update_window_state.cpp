/*
 * Copies a window's current state into its record, one queried property at a time, following the
 * flags. The maximized and minimized queries run first because they decide whether size and
 * position may be taken. Each query failure returns its error at once.
 */
#include "src/plugins/window_state/update_window_state.hpp"

#include <utility>

namespace kandrel::window_state {

using shell::WindowResult;

WindowResult<void> update_window_state(const shell::WindowHandle& window, WindowStateRecord& record,
                                       StateFlags flags) {
    // Size and position are treated together as the geometry, which is only trusted from a normal
    // window.
    const bool geometry = has_any(flags, StateFlags::SIZE | StateFlags::POSITION);
    bool maximized = false;
    // Maximized is queried whenever geometry is wanted, even if MAXIMIZED itself is not set,
    // because geometry depends on it.
    if (has_any(flags, StateFlags::SIZE | StateFlags::POSITION | StateFlags::MAXIMIZED)) {
        auto value = window.is_maximized();
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        maximized = *value;
    }
    bool minimized = false;
    if (geometry) {
        auto value = window.is_minimized();
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        minimized = *value;
    }
    // The queried value is only stored if MAXIMIZED was asked for.
    if (has_any(flags, StateFlags::MAXIMIZED)) {
        record.maximized = maximized;
    }
    if (has_any(flags, StateFlags::FULLSCREEN)) {
        auto value = window.is_fullscreen();
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        record.fullscreen = *value;
    }
    if (has_any(flags, StateFlags::DECORATIONS)) {
        auto value = window.is_decorated();
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        record.decorated = *value;
    }
    if (has_any(flags, StateFlags::VISIBLE)) {
        auto value = window.is_visible();
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        record.visible = *value;
    }
    // A maximized or minimized window's geometry is not the one to come back to.
    const bool normal = !maximized && !minimized;
    if (has_any(flags, StateFlags::SIZE) && normal) {
        auto size = window.inner_size();
        if (!size) {
            return std::unexpected(std::move(size.error()));
        }
        // A zero width or height is skipped, which leaves the previous size in place.
        if (size->width > 0 && size->height > 0) {
            record.width = size->width;
            record.height = size->height;
        }
    }
    if (has_any(flags, StateFlags::POSITION) && normal) {
        auto position = window.outer_position();
        if (!position) {
            return std::unexpected(std::move(position.error()));
        }
        record.x = position->x;
        record.y = position->y;
    }
    return {};
}

}  // namespace kandrel::window_state
