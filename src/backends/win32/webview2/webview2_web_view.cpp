#include "src/backends/win32/webview2/webview2_web_view.hpp"

#include <objbase.h>

#include <utility>

#include "src/backends/win32/system/resize_border_overlay.hpp"
#include "src/backends/win32/system/wide_text.hpp"
#include "src/backends/win32/system/win32_error.hpp"
#include "src/backends/win32/webview2/com_handler.hpp"

namespace kandrel::win32::webview2 {

WebView2WebView::Engine::~Engine() {
    if (poster) {
        poster->close();
    }
    if (objects.controller) {
        (void)objects.controller->Close();
    }
}

WebView2WebView::WebView2WebView(TopLevelWindow& window, platform::EventLoop& loop,
                                 platform::WebViewSpec spec, std::string_view shim,
                                 webview::WebContextRecord context)
    : window_{window},
      loop_{loop},
      spec_{std::move(spec)},
      shim_{shim},
      context_{std::move(context)},
      presence_{std::make_shared<Presence>(Presence{this})} {}

platform::PlatformResult<std::unique_ptr<WebView2WebView>> WebView2WebView::create(
    TopLevelWindow& window, platform::EventLoop& loop, platform::WebViewSpec spec,
    std::string_view shim, webview::WebContextRecord context) {
    // The runtime's objects live in this thread's single-threaded apartment. A thread already
    // in it answers S_FALSE, one in another apartment an error: either way the creation goes on
    // and the runtime reports what it cannot do.
    (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    auto host = WebViewHostWindow::create(window.handle());
    if (!host) {
        return std::unexpected(std::move(host.error()));
    }
    auto loader = WebView2Loader::load();
    if (!loader) {
        return std::unexpected(std::move(loader.error()));
    }
    std::unique_ptr<WebView2WebView> self{
        new WebView2WebView{window, loop, std::move(spec), shim, std::move(context)}};
    self->host_ = std::move(*host);
    auto engine = make_engine(std::move(*loader), self->next_generation_++, self->host_->handle(),
                              window.handle(), loop, self->spec_, self->shim_, self->presence_);
    if (!engine) {
        return std::unexpected(std::move(engine.error()));
    }
    self->attach(std::move(*engine));
    if (self->spec_.settings.resize_borders) {
        // The host went on top of the window's children; the overlay's edges must stay above it.
        (void)ensure_resize_border_overlay(window.handle(), false);
        raise_resize_border_overlay(window.handle());
    }
    self->script_done_ = make_handler<ICoreWebView2ExecuteScriptCompletedHandler>(
        [](HRESULT, LPCWSTR) { return S_OK; });
    return self;
}

platform::PlatformResult<WebView2WebView::Engine> WebView2WebView::make_engine(
    WebView2Loader loader, std::uint64_t generation, HWND host, HWND top_level,
    platform::EventLoop& loop, const platform::WebViewSpec& spec, std::string_view shim,
    const std::weak_ptr<Presence>& presence) {
    Engine engine{std::move(loader), generation};
    engine.poster = std::make_shared<LoopPoster>(loop);
    if (!spec.custom_schemes.empty() || spec.app_content) {
        engine.requests = std::make_shared<CustomSchemeRequests>(
            spec.custom_schemes, spec.app_content, spec.settings.https_scheme, engine.poster);
    }
    // The answer may release the objects whose call is on the stack: it is given from a task.
    auto on_failed = [poster = engine.poster, presence, generation](ProcessFailedKind kind) {
        (void)poster->run_later([presence, generation, kind] {
            if (const auto present = presence.lock(); present && present->web_view != nullptr) {
                present->web_view->on_process_failed(generation, kind);
            }
        });
    };
    auto objects = create_web_view_objects(engine.loader, host, spec, shim,
                                           WebViewHooks{top_level, engine.requests, on_failed});
    if (!objects) {
        return std::unexpected(std::move(objects.error()));
    }
    engine.objects = std::move(*objects);
    return engine;
}

void WebView2WebView::attach(Engine engine) {
    engine_.emplace(std::move(engine));
    // From here on the controller follows the host, which follows the window; a size change
    // while the runtime was being waited for is caught up now.
    const ComPtr<ICoreWebView2Controller> controller = engine_->objects.controller;
    host_->on_resize([controller](const RECT& bounds) { (void)controller->put_Bounds(bounds); });
    // The runtime places its pop-ups (select lists, the input method's window, tooltips) from
    // where it last heard the window is.
    host_->on_parent_moved([controller] { (void)controller->NotifyParentWindowPositionChanged(); });
    // The system gives an activated window the focus itself; the page gets keys only once the
    // focus has gone on into the web view.
    host_->on_parent_focused(
        [controller] { (void)controller->MoveFocus(MoveFocusReason::programmatic); });
    RECT bounds{};
    GetClientRect(host_->handle(), &bounds);
    (void)controller->put_Bounds(bounds);

    if (spec_.settings.shell_handles_drops) {
        // The web view goes before its window, and revokes the targets as it goes.
        (void)drops_.register_on_children(
            host_->handle(), window_.handle(),
            [&window = window_](const platform::Dragged& drag) { window.report_event(drag); });
    }
}

void WebView2WebView::detach() {
    if (host_) {
        host_->on_resize(nullptr);
        host_->on_parent_moved(nullptr);
        host_->on_parent_focused(nullptr);
    }
    drops_.revoke_all();
    engine_.reset();
}

WebView2WebView::~WebView2WebView() {
    // A task already queued for this web view finds it gone, and a wait for the runtime that
    // is still on the stack ends without it.
    presence_->web_view = nullptr;
    // Answers that arrive from now on are dropped where they are given.
    detach();
    host_.reset();
}

void WebView2WebView::on_process_failed(std::uint64_t generation, ProcessFailedKind kind) {
    if (!engine_ || engine_->generation != generation) {
        return;  // a failure of objects already replaced, or of a runtime already given up
    }
    const auto now = ProcessFailureRecovery::Clock::now();
    Recovery next = recovery_.answer(kind, now);
    if (next == Recovery::reload) {
        if (SUCCEEDED(engine_->objects.web_view->Reload())) {
            return;
        }
        // A page that cannot be loaded again is as lost as its browser process.
        next = recovery_.answer(ProcessFailedKind::browser_process_exited, now);
    }
    if (next == Recovery::recreate) {
        recreate();
    } else if (next == Recovery::end_run) {
        end_run();
    }
}

void WebView2WebView::recreate() {
    // Loaded before the old objects go, so that a module both use stays loaded; looked up
    // again, so that a runtime updated in the meantime is the one found.
    auto loader = WebView2Loader::load();
    const HWND host = host_ ? host_->handle() : nullptr;
    // The new controller takes the same host window.
    detach();
    if (!loader || host == nullptr) {
        end_run();
        return;
    }
    // While the runtime is waited for, the window may go and take this web view with it: the
    // creation uses only what is held here.
    const std::shared_ptr<Presence> presence = presence_;
    const platform::WebViewSpec spec = spec_;
    const std::string shim = shim_;
    auto engine = make_engine(std::move(*loader), next_generation_++, host, window_.handle(), loop_,
                              spec, shim, presence);
    if (presence->web_view == nullptr) {
        return;  // what was made goes with `engine`
    }
    if (!engine) {
        end_run();
        return;
    }
    attach(std::move(*engine));
}

void WebView2WebView::end_run() {
    detach();
    window_.report_event(platform::WebEngineGone{});
}

platform::PlatformResult<void> WebView2WebView::evaluate_script(std::string_view script) {
    if (!engine_ || !engine_->objects.web_view) {
        return std::unexpected(platform::PlatformError{"the web view is gone"});
    }
    const std::wstring text = to_wide(script);
    const HRESULT started =
        engine_->objects.web_view->ExecuteScript(text.c_str(), script_done_.get());
    if (FAILED(started)) {
        return std::unexpected(error_from_hresult(started));
    }
    return {};
}

}  // namespace kandrel::win32::webview2
