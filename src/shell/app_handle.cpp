/*
 * Wraps the shared runtime in a copyable handle. Each member forwards to the runtime's context,
 * platform services, event loop, worker pool, window registry or plugin list. run_on_loop chooses
 * between running a task inline and posting it, depending on the calling thread. end_process fixes
 * the shutdown order: cleanup, then the shell's threads, then the process.
 */
#include "src/shell/app_handle.hpp"

#include <utility>

#include "src/shell/runtime.hpp"
#include "support/fatal/exit_process.hpp"

namespace kandrel::shell {

AppHandle::AppHandle(std::shared_ptr<detail::Runtime> runtime) : runtime_{std::move(runtime)} {}

const context::AppContext& AppHandle::context() const {
    return runtime_->context;
}

const InvokeKey& AppHandle::invoke_key() const {
    return runtime_->key;
}

const std::string& AppHandle::invoke_transport_script() const {
    return runtime_->transport_script;
}

platform::Services& AppHandle::services() const {
    return runtime_->platform->services();
}

bool AppHandle::is_loop_thread() const {
    return runtime_->loop->is_loop_thread();
}

bool AppHandle::post(platform::Task task) const {
    return runtime_->loop->post(std::move(task));
}

WindowResult<void> AppHandle::run_on_loop(platform::Task task) const {
    // Running inline on the loop thread avoids queuing a task the caller might then wait on.
    if (is_loop_thread()) {
        task();
        return {};
    }
    if (!post(std::move(task))) {
        // A refused post becomes send_failed, which is the only error this returns.
        return std::unexpected(WindowError::send_failed());
    }
    return {};
}

bool AppHandle::spawn(platform::Task task) const {
    // A runtime without a worker pool reports false, the same as a pool that has shut down.
    if (!runtime_->workers) {
        return false;
    }
    return runtime_->workers->submit(std::move(task));
}

std::optional<WindowHandle> AppHandle::find_webview_window(std::string_view label) const {
    auto entry = runtime_->find_by_web_view_label(label);
    // A window counts only while every web view it hosts bears its label.
    if (!entry || entry->label != entry->web_view_label) {
        return std::nullopt;
    }
    return WindowHandle{runtime_, entry->id, entry->label};
}

std::optional<WebViewHandle> AppHandle::find_web_view(std::string_view label) const {
    auto entry = runtime_->find_by_web_view_label(label);
    if (!entry) {
        return std::nullopt;
    }
    return WebViewHandle{runtime_, entry->id, entry->web_view_label};
}

std::vector<WindowHandle> AppHandle::webview_windows() const {
    std::vector<WindowHandle> windows;
    for (auto& entry : runtime_->live_windows()) {
        windows.emplace_back(runtime_, entry.id, std::move(entry.label));
    }
    return windows;
}

std::vector<std::string> AppHandle::plugin_page_scripts() const {
    std::vector<std::string> scripts;
    for (const auto& plugin : runtime_->plugins) {
        // Plugins that give no script are skipped.
        if (auto script = plugin->page_script()) {
            scripts.push_back(std::move(*script));
        }
    }
    return scripts;
}

void AppHandle::request_exit(int code) const {
    (void)run_on_loop([runtime = runtime_, code] { runtime->request_exit(code); });
}

PluginDispatch AppHandle::dispatch_plugin_command(std::string_view plugin,
                                                  CommandCall& call) const {
    for (const auto& candidate : runtime_->plugins) {
        // Only the first plugin with a matching name is asked, and its answer decides the result.
        if (candidate->name() == plugin) {
            return candidate->on_command(call) ? PluginDispatch::handled
                                               : PluginDispatch::not_handled;
        }
    }
    return PluginDispatch::plugin_not_found;
}

bool AppHandle::dispatch_app_command(CommandCall& call) const {
    // No installed handler counts as not handled.
    return runtime_->command_handler && runtime_->command_handler(*this, call);
}

void AppHandle::pre_exit_cleanup() const {
    runtime_->pre_exit_cleanup();
}

void AppHandle::end_process(int code) const {
    // Cleanup happens while the threads still run, the threads stop next, and only then does the
    // process end.
    runtime_->pre_exit_cleanup();
    runtime_->end_threads();
    fatal::exit_process(code);
}

}  // namespace kandrel::shell
