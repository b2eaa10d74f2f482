#include "src/plugins/window_state/save_window_states.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

#include "context/app_context.hpp"
#include "src/plugins/window_state/file_replacement.hpp"
#include "src/plugins/window_state/state_file_format.hpp"
#include "src/plugins/window_state/state_file_path.hpp"
#include "src/plugins/window_state/update_window_state.hpp"
#include "src/shell/command_args.hpp"

namespace kandrel::window_state {

std::expected<void, std::string> save_window_states(const shell::AppHandle& app,
                                                    WindowStates& states, StateFlags flags) {
    auto folder = roaming_app_folder(app.services(), app.context().configuration.identifier);
    if (!folder) {
        return std::unexpected(std::move(folder.error()));
    }
    const std::vector<shell::WindowHandle> windows = app.webview_windows();

    std::lock_guard table{states.table.lock};
    for (auto& entry : states.table.records) {
        const std::string& label = entry.first;
        const auto open = std::find_if(
            windows.begin(), windows.end(),
            [&label](const shell::WindowHandle& window) { return window.label() == label; });
        if (open == windows.end()) {
            continue;  // kept as it was read or last recorded
        }
        if (auto updated = update_window_state(*open, entry.second, flags); !updated) {
            return std::unexpected(shell::runtime_error_text(updated.error()));
        }
    }
    if (auto made = create_folders(*folder); !made) {
        return made;
    }
    return replace_file(*folder / utf8_path(states.options.file_name),
                        write_state_text(states.table.records));
}

}  // namespace kandrel::window_state
