#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/event_loop.hpp"
#include "src/platform/services.hpp"
#include "src/shell/command_call.hpp"
#include "src/shell/invoke_key.hpp"
#include "src/shell/web_view_handle.hpp"
#include "src/shell/window_error.hpp"
#include "src/shell/window_handle.hpp"

namespace kandrel::context {
struct AppContext;
}

namespace kandrel::shell {

namespace detail {
class Runtime;
}

// How a plugin command was dispatched.
enum class PluginDispatch {
    handled,           // the plugin took the call and answers it
    not_handled,       // the plugin does not know the command; the call is still unanswered
    plugin_not_found,  // no plugin of that name; the call is unanswered
};

// The running application as plugins and commands see it: a copyable handle that any thread
// may use, unless a member says otherwise.
class AppHandle {
  public:
    explicit AppHandle(std::shared_ptr<detail::Runtime> runtime);

    // The context is never changed after the build; read it from any thread.
    [[nodiscard]] const context::AppContext& context() const;
    [[nodiscard]] const InvokeKey& invoke_key() const;
    // The page's invoke transport script, filled with the key when the builder was made.
    [[nodiscard]] const std::string& invoke_transport_script() const;
    [[nodiscard]] platform::Services& services() const;

    [[nodiscard]] bool is_loop_thread() const;
    // Queues the task on the event loop; false when the loop takes no more tasks.
    bool post(platform::Task task) const;
    // On the event-loop thread runs the task at once; elsewhere posts it.
    WindowResult<void> run_on_loop(platform::Task task) const;
    // Runs the task on the worker pool; false once the pool is shut down.
    bool spawn(platform::Task task) const;

    // The web view with this label and the window that hosts it, when every web view of that
    // window bears the window's label.
    [[nodiscard]] std::optional<WindowHandle> find_webview_window(std::string_view label) const;
    [[nodiscard]] std::optional<WebViewHandle> find_web_view(std::string_view label) const;
    // Every open window with a web view, in creation order.
    [[nodiscard]] std::vector<WindowHandle> webview_windows() const;

    // The plugins' own page scripts, in list order, as they give them.
    [[nodiscard]] std::vector<std::string> plugin_page_scripts() const;

    // Raises the exit request: the loop ends, the exit event reaches the plugins and the
    // process ends with `code`.
    void request_exit(int code = 0) const;

    // Event-loop thread. Hands the call to the first plugin of that name, in list order.
    PluginDispatch dispatch_plugin_command(std::string_view plugin, CommandCall& call) const;
    // Event-loop thread. Hands the call to the application's command handler; false when it
    // does not handle it (the call is then unanswered).
    bool dispatch_app_command(CommandCall& call) const;

    // Event-loop thread, outside any window event. Releases what the shell holds for the
    // application, hides and releases every window and releases every web view.
    void pre_exit_cleanup() const;

    // Event-loop thread, outside any window event: ends the process with `code` after
    // pre_exit_cleanup, once the shell's own threads have stopped. (A process that ends while
    // other threads of it wait in the system can make the system write errors of its own, as
    // Wine does.)
    [[noreturn]] void end_process(int code) const;

  private:
    std::shared_ptr<detail::Runtime> runtime_;
};

}  // namespace kandrel::shell
