/*
 * Updates a window's record from the event loop's resize, move and close-request events. Resize
 * and move are applied only when their flag is registered and no restore is running. A close
 * request records every registered part under the table lock.
 */
#include "src/plugins/window_state/track_window_event.hpp"

#include <mutex>
#include <variant>

#include "src/plugins/window_state/update_window_state.hpp"

namespace kandrel::window_state {
namespace {

// Whether a restore runs now; the lock is released at once when it was free.
bool restoring(RestoreLock& lock) {
    // If the lock is free, it is released again at once, so this probe never holds the restore
    // lock while the caller continues.
    if (!lock.try_lock()) {
        return true;
    }
    lock.unlock();
    return false;
}

void on_resized(WindowStates& states, const shell::WindowHandle& window,
                const platform::Resized& resized) {
    // Events caused by the restore's own moves and resizes must not overwrite the record it is
    // applying.
    if (restoring(states.restore_lock)) {
        return;
    }
    // A failing query counts as "no", and the event is recorded.
    if (window.is_maximized().value_or(false) || window.is_minimized().value_or(false)) {
        return;
    }
    // A window with no record is ignored, because records are only added at window creation.
    std::lock_guard table{states.table.lock};
    if (auto found = states.table.records.find(window.label());
        found != states.table.records.end()) {
        found->second.width = resized.size.width;
        found->second.height = resized.size.height;
    }
}

void on_moved(WindowStates& states, const shell::WindowHandle& window,
              const platform::Moved& moved) {
    if (restoring(states.restore_lock)) {
        return;
    }
    // A maximized window's moves count: the move that maximizes it leaves where it stood
    // before in prev_x and prev_y.
    if (window.is_minimized().value_or(false)) {
        return;
    }
    std::lock_guard table{states.table.lock};
    if (auto found = states.table.records.find(window.label());
        found != states.table.records.end()) {
        WindowStateRecord& record = found->second;
        // For example, a window at (100, 50) moved to (0, 0) leaves prev = (100, 50) and x, y =
        // (0, 0).
        record.prev_x = record.x;
        record.prev_y = record.y;
        record.x = moved.position.x;
        record.y = moved.position.y;
    }
}

void on_close_requested(WindowStates& states, const shell::WindowHandle& window) {
    // Taken without the restore lock, which keeps the ordering rule that the restore lock comes
    // before the table lock. Any failure of the update is discarded.
    std::lock_guard table{states.table.lock};
    if (auto found = states.table.records.find(window.label());
        found != states.table.records.end()) {
        (void)update_window_state(window, found->second, states.options.flags);
    }
}

}  // namespace

void track_window_event(WindowStates& states, const shell::WindowHandle& window,
                        const platform::WindowEvent& event) {
    const StateFlags flags = states.options.flags;
    // Only three event kinds matter here. The close request is handled whatever the flags are,
    // because update_window_state applies the flags itself.
    if (const auto* resized = std::get_if<platform::Resized>(&event)) {
        if (has_any(flags, StateFlags::SIZE)) {
            on_resized(states, window, *resized);
        }
    } else if (const auto* moved = std::get_if<platform::Moved>(&event)) {
        if (has_any(flags, StateFlags::POSITION)) {
            on_moved(states, window, *moved);
        }
    } else if (std::holds_alternative<platform::CloseRequested>(event)) {
        on_close_requested(states, window);
    }
}

}  // namespace kandrel::window_state
