#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/app_context.hpp"
#include "src/platform/platform.hpp"
#include "src/shell/app_event.hpp"
#include "src/shell/app_handle.hpp"
#include "src/shell/invoke_key.hpp"
#include "src/shell/plugin.hpp"
#include "src/shell/shell_hooks.hpp"
#include "src/shell/worker_pool.hpp"

namespace kandrel::shell::detail {

// A window with its web view, as the shell tracks it.
struct LiveWindow {
    std::uint64_t id{0};
    std::string label;
    std::string web_view_label;
    // Declared in this order so that the web view is released before its window.
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::WebView> web_view;
};

// What the handles share: the application's state behind AppHandle, WindowHandle and
// WebViewHandle. Internal to the shell.
//
// The fields above `windows_` are fixed once the application is built and are read from any
// thread. The window list is guarded by `windows_mutex_` for lookups from any thread; entries
// are added and removed, and their platform objects used, on the event-loop thread only. No
// lock is held while a platform object or a plugin hook is called.
class Runtime : public std::enable_shared_from_this<Runtime> {
  public:
    Runtime(std::shared_ptr<platform::Platform> platform, std::unique_ptr<platform::EventLoop> loop,
            context::AppContext context, InvokeKey key, std::string transport_script);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    std::shared_ptr<platform::Platform> platform;
    std::unique_ptr<platform::EventLoop> loop;
    context::AppContext context;
    InvokeKey key;
    std::string transport_script;
    SetupHook setup_hook;
    CommandHandler command_handler;
    WebViewPreparer preparer;
    // The shell's built-in plugins first, then the registered ones, in list order.
    std::vector<std::unique_ptr<Plugin>> plugins;
    std::optional<WorkerPool> workers;
    bool runtime_found{false};

    [[nodiscard]] AppHandle handle();

    // Any thread.
    struct WindowEntry {
        std::uint64_t id;
        std::string label;
        std::string web_view_label;
    };
    [[nodiscard]] std::optional<WindowEntry> find_by_web_view_label(std::string_view label) const;
    [[nodiscard]] std::optional<WindowEntry> find_by_id(std::uint64_t id) const;
    [[nodiscard]] std::vector<WindowEntry> live_windows() const;
    // Calls `use(target, label)` with the label of the window that hosts web view `id`, under
    // the window list's lock; false, without a call, once that window is gone. `use` must not
    // call back into the runtime.
    bool read_window_label(std::uint64_t id, void (*use)(void* target, std::string_view label),
                           void* target) const;

    // Event-loop thread: the platform objects of a live window; null once it is gone.
    [[nodiscard]] platform::Window* window(std::uint64_t id) const;
    [[nodiscard]] platform::WebView* web_view(std::uint64_t id) const;

    // Event-loop thread.
    void start();
    void handle_window_event(std::uint64_t id, const platform::WindowEvent& event);
    void request_exit(std::optional<int> code);
    void deliver_app_event(const AppEvent& event);
    // The end of every run that ends without a fatal error, once: the exit event reaches the
    // plugins in list order, then pre_exit_cleanup. A second call does nothing.
    void finish_run();
    // The user's session ends: the system may end the process once the event that says so has
    // been handled, so the run ends here as at a normal end (exit request, finish_run, the
    // shell's threads stopped) and the process ends with the exit code. Does not return.
    [[noreturn]] void end_session();
    void pre_exit_cleanup();
    [[nodiscard]] int exit_code() const { return exit_code_; }
    // Any thread but a worker's, right before the process ends: the loop takes no more tasks
    // (dropping the queued ones, which wakes a worker waiting for one) and the workers are
    // joined, so that no thread of the shell is inside a system call when the process ends.
    void end_threads();

    // Ends what the runtime runs without delivering any event: the loop takes no more tasks,
    // the workers are joined, the windows and then the plugins are released.
    void shutdown();

  private:
    void create_configured_window(const window::WindowDefinition& definition);
    std::expected<void, std::string> create_window_with_web_view(
        const window::WindowDefinition& definition, platform::WebViewSpec spec);
    void release_destroyed_later();
    [[nodiscard]] WindowHandle window_handle(std::uint64_t id, std::string label);
    std::vector<LiveWindow> take_windows();

    mutable std::mutex windows_mutex_;
    std::vector<LiveWindow> windows_;
    // Destroyed windows whose objects may still be on the call stack; released by a task.
    std::vector<LiveWindow> destroyed_;
    bool release_posted_{false};
    std::uint64_t next_window_id_{1};
    bool exit_requested_{false};
    bool run_finished_{false};
    int exit_code_{0};
};

// The exit code of a run that ends because a window's web engine is gone: neither the user's
// end (0) nor a fatal error (101).
inline constexpr int web_engine_gone_exit_code = 1;

// The text of a web-view creation that found no runtime; it is reported to nobody.
inline constexpr std::string_view missing_runtime_text =
    "Could not find the webview runtime, make sure it is installed";

}  // namespace kandrel::shell::detail
