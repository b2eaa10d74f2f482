#pragma once
// A web view of the WebView2 runtime inside a top-level window of ours.

// clang-format off
#include <windows.h>
// clang-format on

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "src/backends/win32/system/shell_drop_target.hpp"
#include "src/backends/win32/system/top_level_window.hpp"
#include "src/backends/win32/system/web_view_host_window.hpp"
#include "src/backends/win32/webview2/custom_scheme_requests.hpp"
#include "src/backends/win32/webview2/loop_poster.hpp"
#include "src/backends/win32/webview2/process_failure_recovery.hpp"
#include "src/backends/win32/webview2/web_view_objects.hpp"
#include "src/backends/win32/webview2/webview2_loader.hpp"
#include "src/platform/event_loop.hpp"
#include "src/platform/web_view.hpp"
#include "src/webview/web_context_table.hpp"

namespace kandrel::win32::webview2 {

// Threading: event-loop thread, like the interface; the custom schemes' responders may be
// called from any thread and are carried to `loop`.
//
// When one of the runtime's processes fails, the web view answers as ProcessFailureRecovery
// says, from a task of the loop (never inside the runtime's own call): it reloads the page, or
// makes its runtime objects again in the same host window from the same WebViewSpec (a new
// environment and controller, every hook, filter and script again, the same first address), or
// reports platform::WebEngineGone to its window, which ends the run. The old objects are
// released first; answers still due to their requests are dropped.
class WebView2WebView final : public platform::WebView {
  public:
    // Puts the thread in a single-threaded apartment, makes the host window in `window` and
    // the runtime's objects in it in the order of WebViewSpec, with `shim` first among the
    // scripts, then takes drops for the shell and puts the resize border overlay on top. From
    // then on the web view follows the window's size, hears of its every move and takes the
    // keyboard focus whenever the window gets it. On failure everything made so far, the host
    // window included, is gone again.
    [[nodiscard]] static platform::PlatformResult<std::unique_ptr<WebView2WebView>> create(
        TopLevelWindow& window, platform::EventLoop& loop, platform::WebViewSpec spec,
        std::string_view shim, webview::WebContextRecord context);

    // Closes the controller, gives up the drop targets and destroys the host window; requests
    // still open are released unanswered.
    ~WebView2WebView() override;

    [[nodiscard]] std::string_view label() const override { return spec_.label; }
    [[nodiscard]] platform::Window& window() override { return window_; }
    // ExecuteScript: scripts start in the order they are evaluated; their results are not read.
    platform::PlatformResult<void> evaluate_script(std::string_view script) override;

    [[nodiscard]] const webview::WebContextRecord& web_context() const noexcept { return context_; }

  private:
    // The runtime's objects of one browser process and what serves them.
    struct Engine {
        Engine(WebView2Loader loader_in, std::uint64_t generation_in)
            : loader{std::move(loader_in)}, generation{generation_in} {}
        Engine(Engine&&) noexcept = default;
        Engine& operator=(Engine&&) = delete;
        // Nothing is carried to the loop for these objects any more, and the controller is
        // closed; its objects go before the loader's module.
        ~Engine();

        // Declared first, released last: the runtime's objects were made by code behind it.
        WebView2Loader loader;
        std::uint64_t generation;
        std::shared_ptr<LoopPoster> poster;
        std::shared_ptr<CustomSchemeRequests> requests;
        WebViewObjects objects;
    };
    // What a task of the loop reaches the web view through; cleared when it goes.
    struct Presence {
        WebView2WebView* web_view;
    };

    WebView2WebView(TopLevelWindow& window, platform::EventLoop& loop, platform::WebViewSpec spec,
                    std::string_view shim, webview::WebContextRecord context);

    // The runtime's objects of `spec` in `host`, made with `loader`. Uses nothing of the web
    // view, which may be gone when the wait for the runtime ends.
    [[nodiscard]] static platform::PlatformResult<Engine> make_engine(
        WebView2Loader loader, std::uint64_t generation, HWND host, HWND top_level,
        platform::EventLoop& loop, const platform::WebViewSpec& spec, std::string_view shim,
        const std::weak_ptr<Presence>& presence);
    // The host window's size, moves and focus go to the engine's controller, and drops to the
    // shell.
    void attach(Engine engine);
    // Nothing goes to the engine any more, and its objects are released.
    void detach();

    void on_process_failed(std::uint64_t generation, ProcessFailedKind kind);
    void recreate();
    void end_run();

    TopLevelWindow& window_;
    platform::EventLoop& loop_;
    // Kept whole for a creation again.
    platform::WebViewSpec spec_;
    std::string shim_;
    webview::WebContextRecord context_;
    std::unique_ptr<WebViewHostWindow> host_;
    std::optional<Engine> engine_;
    std::uint64_t next_generation_{1};
    ShellDropTargets drops_;
    ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> script_done_;
    ProcessFailureRecovery recovery_;
    std::shared_ptr<Presence> presence_;
};

}  // namespace kandrel::win32::webview2
