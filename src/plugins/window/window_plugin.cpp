#include "src/plugins/window/window_plugin.hpp"

#include <optional>
#include <utility>

#include "src/page_scripts/plugin_scripts.hpp"
#include "src/plugins/window/label_argument.hpp"
#include "src/plugins/window/window_commands.hpp"
#include "src/shell/app_handle.hpp"
#include "src/shell/command_args.hpp"

namespace kandrel::window_plugin {
namespace {

class WindowPlugin final : public shell::Plugin {
  public:
    WindowPlugin() : shell::Plugin{shell::PluginName::make("window").value()} {}

    std::expected<void, std::string> setup(const shell::AppHandle& app) override {
        app_.emplace(app);
        return {};
    }

    // The drag regions of the frameless window.
    [[nodiscard]] std::optional<std::string> page_script() const override {
        return page_scripts::drag_region_script();
    }

    bool on_command(shell::CommandCall& call) override {
        const auto command = find_window_command(call.command);
        if (!command || !app_) {
            return false;
        }
        const shell::ReplyHook reply = call.reply;
        const bool spawned =
            app_->spawn([app = *app_, command = *command, call = std::move(call)]() mutable {
                run(app, command, call);
            });
        if (!spawned) {
            reply.answer(
                shell::reply_error(shell::runtime_error_text(shell::WindowError::send_failed())));
        }
        return true;
    }

  private:
    static void run(const shell::AppHandle& app, WindowCommand command,
                    const shell::CommandCall& call) {
        // The hosting window is read from the web view under the window registry's lock.
        const shell::WindowHandle calling = call.web_view.window();
        auto label = read_label_argument(call.body, call.command);
        if (!label) {
            call.reply.answer(shell::reply_error(label.error()));
            return;
        }
        auto target = resolve_target_window(app, calling, *label);
        if (!target) {
            call.reply.answer(shell::reply_error(target.error()));
            return;
        }
        run_window_command(command, *target, call.reply);
    }

    std::optional<shell::AppHandle> app_;
};

}  // namespace

std::unique_ptr<shell::Plugin> make_window_plugin() {
    return std::make_unique<WindowPlugin>();
}

}  // namespace kandrel::window_plugin
