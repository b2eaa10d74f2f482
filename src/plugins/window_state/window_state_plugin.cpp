/*
 * Builds the window-state plugin, wiring the shell's hooks to the shared WindowStates. Set-up
 * loads the file into the table. Window creation restores the window and ensures it has a record.
 * Window events update that record, the exit event saves the table, and page commands go to
 * window_state_commands.
 */
#include "src/plugins/window_state/window_state_plugin.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "context/app_context.hpp"
#include "src/plugins/window_state/load_window_states.hpp"
#include "src/plugins/window_state/restore_window_state.hpp"
#include "src/plugins/window_state/save_window_states.hpp"
#include "src/plugins/window_state/track_window_event.hpp"
#include "src/plugins/window_state/window_state_commands.hpp"
#include "src/shell/app_handle.hpp"

namespace kandrel::window_state {
namespace {

class WindowStatePlugin final : public shell::Plugin {
  public:
    explicit WindowStatePlugin(WindowStateOptions options)
        : Plugin{shell::PluginName::make(std::string{plugin_name}).value()},
          states_{std::make_shared<WindowStates>(std::move(options))} {}

    // setup_window_state: the table as the file has it; any fault starts it empty.
    std::expected<void, std::string> setup(const shell::AppHandle& app) override {
        // Kept so that later command calls can reach the application.
        app_.emplace(app);
        auto loaded = load_window_states(app.services(), app.context().configuration.identifier,
                                         states_->options.file_name);
        std::lock_guard table{states_->table.lock};
        // A failed load starts from an empty table, and set-up itself never fails.
        states_->table.records = loaded ? std::move(*loaded) : WindowStateMap{};
        return {};
    }

    // track_new_window.
    void on_window_created(const shell::WindowHandle& window) override {
        (void)restore_window_state(*states_, window, states_->options.flags);
        {
            // The restore above runs outside this lock, because the restore lock must never be
            // taken while the table lock is held. try_emplace adds a default record only if none
            // exists, which keeps a loaded one.
            std::lock_guard table{states_->table.lock};
            states_->table.records.try_emplace(window.label());
        }
        tracked_.push_back(window);
    }

    void on_window_event(const shell::WindowHandle& window,
                         const platform::WindowEvent& event) override {
        // Events from windows created before set-up, or already destroyed, are ignored.
        const auto found = std::find(tracked_.begin(), tracked_.end(), window);
        if (found == tracked_.end()) {
            return;
        }
        if (std::holds_alternative<platform::Destroyed>(event)) {
            // Only the tracked entry is dropped; the window's record stays in the table for the
            // exit save.
            tracked_.erase(found);
            return;
        }
        track_window_event(*states_, window, event);
    }

    // save_on_exit.
    void on_app_event(const shell::AppHandle& app, const shell::AppEvent& event) override {
        // Only the final Exit event triggers the save; ExitRequested does not.
        if (std::holds_alternative<shell::Exit>(event)) {
            (void)save_window_states(app, *states_, states_->options.flags);
        }
    }

    bool on_command(shell::CommandCall& call) override {
        // Calls reach plugins only once the application is built, after set-up.
        if (!app_) {
            return false;
        }
        return window_state_commands(*app_, states_, call);
    }

  private:
    // Shared with spawned command tasks, which may outlive a single hook call.
    std::shared_ptr<WindowStates> states_;
    std::optional<shell::AppHandle> app_;
    // Windows whose events this plugin follows; event-loop thread only.
    std::vector<shell::WindowHandle> tracked_;
};

}  // namespace

std::unique_ptr<shell::Plugin> make_window_state_plugin(std::string file_name, StateFlags flags) {
    return std::make_unique<WindowStatePlugin>(WindowStateOptions{std::move(file_name), flags});
}

}  // namespace kandrel::window_state
