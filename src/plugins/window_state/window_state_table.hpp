#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "src/plugins/window_state/restore_lock.hpp"
#include "src/plugins/window_state/state_flags.hpp"
#include "src/plugins/window_state/window_state_record.hpp"

namespace kandrel::window_state {

// Records by window label. Records are added and changed, never removed; the iteration order
// is unspecified.
using WindowStateMap = std::unordered_map<std::string, WindowStateRecord>;

// The application's one table of window states and its lock.
struct WindowStateTable {
    std::mutex lock;
    WindowStateMap records;
};

// Fixed when the plugin is made.
struct WindowStateOptions {
    std::string file_name;
    // For the exit save, the close-request update and the commands when the page gives none.
    StateFlags flags{StateFlags::ALL};
};

// What the plugin's hooks and commands share. The restore lock is always taken before the table
// lock, and nothing takes it while holding the table lock.
struct WindowStates {
    explicit WindowStates(WindowStateOptions options_in) : options{std::move(options_in)} {}

    const WindowStateOptions options;
    WindowStateTable table;
    RestoreLock restore_lock;
};

}  // namespace kandrel::window_state
