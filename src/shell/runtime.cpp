#include "src/shell/runtime.hpp"

#include <algorithm>
#include <utility>

#include "src/shell/page_bridge.hpp"
#include "src/shell/startup_failures.hpp"
#include "src/shell/web_view_preparation.hpp"
#include "src/shell/window_host_event.hpp"
#include "support/fatal/exit_process.hpp"

namespace kandrel::shell::detail {

Runtime::Runtime(std::shared_ptr<platform::Platform> platform_in,
                 std::unique_ptr<platform::EventLoop> loop_in, context::AppContext context_in,
                 InvokeKey key_in, std::string transport_script_in)
    : platform{std::move(platform_in)},
      loop{std::move(loop_in)},
      context{std::move(context_in)},
      key{std::move(key_in)},
      transport_script{std::move(transport_script_in)} {}

Runtime::~Runtime() = default;

AppHandle Runtime::handle() {
    return AppHandle{shared_from_this()};
}

WindowHandle Runtime::window_handle(std::uint64_t id, std::string label) {
    return WindowHandle{shared_from_this(), id, std::move(label)};
}

std::optional<Runtime::WindowEntry> Runtime::find_by_web_view_label(std::string_view label) const {
    std::lock_guard lock{windows_mutex_};
    for (const LiveWindow& live : windows_) {
        if (live.web_view_label == label) {
            return WindowEntry{live.id, live.label, live.web_view_label};
        }
    }
    return std::nullopt;
}

std::optional<Runtime::WindowEntry> Runtime::find_by_id(std::uint64_t id) const {
    std::lock_guard lock{windows_mutex_};
    for (const LiveWindow& live : windows_) {
        if (live.id == id) {
            return WindowEntry{live.id, live.label, live.web_view_label};
        }
    }
    return std::nullopt;
}

bool Runtime::read_window_label(std::uint64_t id, void (*use)(void*, std::string_view),
                                void* target) const {
    std::lock_guard lock{windows_mutex_};
    for (const LiveWindow& live : windows_) {
        if (live.id == id) {
            use(target, live.label);
            return true;
        }
    }
    return false;
}

std::vector<Runtime::WindowEntry> Runtime::live_windows() const {
    std::lock_guard lock{windows_mutex_};
    std::vector<WindowEntry> entries;
    entries.reserve(windows_.size());
    for (const LiveWindow& live : windows_) {
        entries.push_back({live.id, live.label, live.web_view_label});
    }
    return entries;
}

platform::Window* Runtime::window(std::uint64_t id) const {
    std::lock_guard lock{windows_mutex_};
    for (const LiveWindow& live : windows_) {
        if (live.id == id) {
            return live.window.get();
        }
    }
    return nullptr;
}

platform::WebView* Runtime::web_view(std::uint64_t id) const {
    std::lock_guard lock{windows_mutex_};
    for (const LiveWindow& live : windows_) {
        if (live.id == id) {
            return live.web_view.get();
        }
    }
    return nullptr;
}

void Runtime::start() {
    bool attempted = false;
    for (const window::WindowDefinition& definition : context.configuration.app.windows) {
        if (definition.create) {
            attempted = true;
            create_configured_window(definition);
        }
    }
    if (context.asset_table) {
        context.asset_table->setup();
    }
    if (setup_hook) {
        if (auto done = setup_hook(handle()); !done) {
            fail_app_setup(done.error());
        }
    }
    // A process whose windows all failed to appear would only hold on to its resources (and
    // its single-instance lock) unseen; it ends as if its last window had closed.
    if (attempted && live_windows().empty()) {
        request_exit(std::nullopt);
    }
}

void Runtime::create_configured_window(const window::WindowDefinition& definition) {
    if (find_by_web_view_label(definition.label)) {
        fail_app_setup("a window with label `" + definition.label + "` already exists");
    }
    auto spec = preparer ? preparer(handle(), definition) : prepare_web_view(handle(), definition);
    if (!spec) {
        fail_app_setup(spec.error());
    }
    if (spec->label.empty()) {
        spec->label = definition.label;
    }
    // Page calls reach the host through the bridge's scheme and message hook, and the
    // application's own addresses are answered by its handler, unless the preparer has put them
    // in place itself.
    if (PageBridge* bridge = find_page_bridge(plugins)) {
        bridge->add_endpoints(handle(), *spec);
    }
    // A window or web view that cannot be created is reported to nobody; it never appears.
    (void)create_window_with_web_view(definition, std::move(*spec));
}

std::expected<void, std::string> Runtime::create_window_with_web_view(
    const window::WindowDefinition& definition, platform::WebViewSpec spec) {
    if (!runtime_found) {
        platform->services().show_missing_runtime_dialog();
        return std::unexpected(std::string{missing_runtime_text});
    }
    auto window = platform->create_window(*loop, definition);
    if (!window) {
        return std::unexpected(std::move(window.error().message));
    }
    std::string web_view_label = spec.label;
    auto web_view = platform->create_web_view(**window, definition, std::move(spec));
    if (!web_view) {
        return std::unexpected(std::move(web_view.error().message));
    }
    platform::Window& created = **window;
    const std::uint64_t id = next_window_id_++;
    {
        std::lock_guard lock{windows_mutex_};
        windows_.push_back(LiveWindow{id, definition.label, web_view_label, std::move(*window),
                                      std::move(*web_view)});
    }
    created.set_event_handler([weak = weak_from_this(), id](const platform::WindowEvent& event) {
        if (auto runtime = weak.lock()) {
            runtime->handle_window_event(id, event);
        }
    });
    const WindowHandle handle = window_handle(id, definition.label);
    for (const auto& plugin : plugins) {
        plugin->on_window_created(handle);
    }
    if (PageBridge* bridge = find_page_bridge(plugins)) {
        for (const HostEvent& announced :
             {window_created_event(definition.label), webview_created_event(web_view_label)}) {
            bridge->emit_window_event(this->handle(), definition.label, announced.name,
                                      announced.payload_json);
        }
    }
    return {};
}

void Runtime::handle_window_event(std::uint64_t id, const platform::WindowEvent& event) {
    if (std::holds_alternative<platform::SessionEnding>(event)) {
        end_session();
    }
    if (std::holds_alternative<platform::WebEngineGone>(event)) {
        // A window without its page would only hold the single-instance lock unseen. The run
        // ends as at a normal end, with the window still there, so that its state is saved as
        // the user left it.
        request_exit(web_engine_gone_exit_code);
        return;
    }
    if (std::holds_alternative<platform::Destroyed>(event)) {
        LiveWindow gone;
        {
            std::lock_guard lock{windows_mutex_};
            auto found = std::find_if(windows_.begin(), windows_.end(),
                                      [id](const LiveWindow& live) { return live.id == id; });
            if (found == windows_.end()) {
                return;
            }
            gone = std::move(*found);
            windows_.erase(found);
        }
        gone.window->set_event_handler({});
        const WindowHandle handle = window_handle(id, gone.label);
        const std::string gone_web_view = gone.web_view_label;
        // The window's own call that raised the event may still be on the stack.
        destroyed_.push_back(std::move(gone));
        release_destroyed_later();
        for (const auto& plugin : plugins) {
            plugin->on_window_event(handle, event);
        }
        if (PageBridge* bridge = find_page_bridge(plugins)) {
            bridge->forget_web_view(gone_web_view);
            bridge->emit_window_event(this->handle(), handle.label(), "corvel://destroyed", "null");
        }
        if (live_windows().empty()) {
            request_exit(std::nullopt);
        }
        return;
    }
    const auto entry = find_by_id(id);
    if (!entry) {
        return;
    }
    const WindowHandle handle = window_handle(id, entry->label);
    for (const auto& plugin : plugins) {
        plugin->on_window_event(handle, event);
    }
    if (auto host_event = host_event_for(event)) {
        if (PageBridge* bridge = find_page_bridge(plugins)) {
            bridge->emit_window_event(this->handle(), entry->label, host_event->name,
                                      host_event->payload_json);
        }
        return;
    }
    if (std::holds_alternative<platform::CloseRequested>(event)) {
        // Only a page listener of this window for the close request keeps it open.
        if (PageBridge* bridge = find_page_bridge(plugins)) {
            bridge->emit_window_event(this->handle(), entry->label, "corvel://close-requested",
                                      "null");
            if (bridge->window_listens(entry->web_view_label, entry->label,
                                       "corvel://close-requested")) {
                return;
            }
        }
        if (platform::Window* closing = window(id)) {
            (void)closing->destroy();
        }
    }
}

void Runtime::release_destroyed_later() {
    if (release_posted_) {
        return;
    }
    release_posted_ = loop->post([weak = weak_from_this()] {
        if (auto runtime = weak.lock()) {
            runtime->release_posted_ = false;
            runtime->destroyed_.clear();
        }
    });
}

void Runtime::request_exit(std::optional<int> code) {
    if (exit_requested_) {
        return;
    }
    exit_requested_ = true;
    exit_code_ = code.value_or(0);
    deliver_app_event(ExitRequested{code});
    loop->quit();
}

void Runtime::deliver_app_event(const AppEvent& event) {
    const AppHandle app = handle();
    for (const auto& plugin : plugins) {
        plugin->on_app_event(app, event);
    }
}

void Runtime::finish_run() {
    if (std::exchange(run_finished_, true)) {
        return;
    }
    deliver_app_event(Exit{});
    pre_exit_cleanup();
}

void Runtime::end_session() {
    request_exit(std::nullopt);
    finish_run();
    end_threads();
    fatal::exit_process(exit_code_);
}

std::vector<LiveWindow> Runtime::take_windows() {
    std::vector<LiveWindow> taken;
    {
        std::lock_guard lock{windows_mutex_};
        taken.swap(windows_);
    }
    for (LiveWindow& live : taken) {
        live.window->set_event_handler({});
    }
    return taken;
}

void Runtime::pre_exit_cleanup() {
    std::vector<LiveWindow> taken = take_windows();
    for (LiveWindow& live : taken) {
        (void)live.window->hide();
    }
    // Newest first; each web view before its window.
    while (!taken.empty()) {
        taken.pop_back();
    }
    destroyed_.clear();
}

void Runtime::end_threads() {
    loop->close();
    if (workers) {
        workers->shutdown();
    }
}

void Runtime::shutdown() {
    end_threads();
    std::vector<LiveWindow> taken = take_windows();
    while (!taken.empty()) {
        taken.pop_back();
    }
    destroyed_.clear();
    while (!plugins.empty()) {
        plugins.pop_back();
    }
}

}  // namespace kandrel::shell::detail
