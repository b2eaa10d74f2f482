#include "src/plugins/window_state/restore_window_state.hpp"

#include <cstdint>
#include <mutex>

namespace kandrel::window_state {
namespace {

using shell::WindowHandle;
using shell::WindowResult;

// a + b in 32-bit two's complement.
std::int32_t wrapping_add(std::int32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + b);
}

bool lies_on(std::int32_t px, std::int32_t py, const platform::Monitor& monitor) {
    const std::int32_t left = monitor.position.x;
    const std::int32_t top = monitor.position.y;
    const std::int32_t right = wrapping_add(left, monitor.size.width);
    const std::int32_t bottom = wrapping_add(top, monitor.size.height);
    return left <= px && px < right && top <= py && py < bottom;
}

WindowResult<void> apply_saved(const WindowHandle& window, const WindowStateRecord& record,
                               StateFlags flags) {
    if (has_any(flags, StateFlags::DECORATIONS)) {
        if (auto done = window.set_decorations(record.decorated); !done) {
            return done;
        }
    }
    if (has_any(flags, StateFlags::POSITION)) {
        auto monitors = window.monitors();
        if (!monitors) {
            return std::unexpected(std::move(monitors.error()));
        }
        const platform::PhysicalPosition position =
            record.maximized ? platform::PhysicalPosition{record.prev_x, record.prev_y}
                             : platform::PhysicalPosition{record.x, record.y};
        // Once per matching monitor, as the system lists them.
        for (const platform::Monitor& monitor : *monitors) {
            if (!record_touches_monitor(record, monitor)) {
                continue;
            }
            if (auto done = window.set_position(position); !done) {
                return done;
            }
        }
    }
    if (has_any(flags, StateFlags::SIZE)) {
        if (auto done = window.set_size({record.width, record.height}); !done) {
            return done;
        }
    }
    if (has_any(flags, StateFlags::MAXIMIZED) && record.maximized) {
        if (auto done = window.maximize(); !done) {
            return done;
        }
    }
    if (has_any(flags, StateFlags::FULLSCREEN)) {
        if (auto done = window.set_fullscreen(record.fullscreen); !done) {
            return done;
        }
    }
    if (has_any(flags, StateFlags::VISIBLE) && record.visible) {
        if (auto done = window.show(); !done) {
            return done;
        }
        return window.set_focus();
    }
    return {};
}

// The window's live state for `flags`, starting from the default record.
WindowResult<WindowStateRecord> capture_live(const WindowHandle& window, StateFlags flags) {
    WindowStateRecord record;
    if (has_any(flags, StateFlags::SIZE)) {
        auto size = window.inner_size();
        if (!size) {
            return std::unexpected(std::move(size.error()));
        }
        record.width = size->width;
        record.height = size->height;
    }
    if (has_any(flags, StateFlags::POSITION)) {
        auto position = window.outer_position();
        if (!position) {
            return std::unexpected(std::move(position.error()));
        }
        record.x = position->x;
        record.y = position->y;
    }
    struct FlagQuery {
        StateFlags flag;
        WindowResult<bool> (WindowHandle::*query)() const;
        bool WindowStateRecord::*field;
    };
    static constexpr FlagQuery queries[] = {
        {StateFlags::MAXIMIZED, &WindowHandle::is_maximized, &WindowStateRecord::maximized},
        {StateFlags::VISIBLE, &WindowHandle::is_visible, &WindowStateRecord::visible},
        {StateFlags::DECORATIONS, &WindowHandle::is_decorated, &WindowStateRecord::decorated},
        {StateFlags::FULLSCREEN, &WindowHandle::is_fullscreen, &WindowStateRecord::fullscreen},
    };
    for (const FlagQuery& query : queries) {
        if (!has_any(flags, query.flag)) {
            continue;
        }
        auto value = (window.*query.query)();
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        record.*query.field = *value;
    }
    return record;
}

}  // namespace

bool record_touches_monitor(const WindowStateRecord& record, const platform::Monitor& monitor) {
    const std::int32_t left = record.x;
    const std::int32_t top = record.y;
    const std::int32_t right = wrapping_add(left, record.width);
    const std::int32_t bottom = wrapping_add(top, record.height);
    return lies_on(left, top, monitor) || lies_on(right, top, monitor) ||
           lies_on(left, bottom, monitor) || lies_on(right, bottom, monitor);
}

WindowResult<void> restore_window_state(WindowStates& states, const WindowHandle& window,
                                        StateFlags flags) {
    // Declared in this order, so the table lock is released first.
    std::lock_guard restoring{states.restore_lock};
    std::lock_guard table{states.table.lock};

    WindowStateMap& records = states.table.records;
    if (auto found = records.find(window.label());
        found != records.end() && !found->second.is_default()) {
        const WindowStateRecord saved = found->second;
        return apply_saved(window, saved, flags);
    }
    auto live = capture_live(window, flags);
    if (!live) {
        return std::unexpected(std::move(live.error()));
    }
    records.insert_or_assign(window.label(), *live);
    if (has_any(flags, StateFlags::VISIBLE)) {
        // Also when the window was read as hidden: a window created hidden appears here.
        if (auto done = window.show(); !done) {
            return done;
        }
        return window.set_focus();
    }
    return {};
}

}  // namespace kandrel::window_state
