#include "src/backends/win32/webview2/webview2_web_view.hpp"

#include <objbase.h>

#include <utility>

#include "src/backends/win32/system/resize_border_overlay.hpp"
#include "src/backends/win32/system/wide_text.hpp"
#include "src/backends/win32/system/win32_error.hpp"
#include "src/backends/win32/webview2/com_handler.hpp"

namespace kandrel::win32::webview2 {

WebView2WebView::WebView2WebView(TopLevelWindow& window, std::string label,
                                 webview::WebContextRecord context, WebView2Loader loader)
    : window_{window},
      label_{std::move(label)},
      context_{std::move(context)},
      loader_{std::move(loader)} {}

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
        new WebView2WebView{window, spec.label, std::move(context), std::move(*loader)}};
    self->host_ = std::move(*host);
    self->poster_ = std::make_shared<LoopPoster>(loop);
    if (!spec.custom_schemes.empty() || spec.app_content) {
        self->requests_ = std::make_shared<CustomSchemeRequests>(
            std::move(spec.custom_schemes), std::move(spec.app_content), spec.settings.https_scheme,
            self->poster_);
    }
    auto objects = create_web_view_objects(self->loader_, self->host_->handle(), spec, shim,
                                           WebViewHooks{window.handle(), self->requests_});
    if (!objects) {
        return std::unexpected(std::move(objects.error()));
    }
    self->objects_ = std::move(*objects);

    // From here on the controller follows the host, which follows the window; a size change
    // while the runtime was being waited for is caught up now.
    const ComPtr<ICoreWebView2Controller> controller = self->objects_.controller;
    self->host_->on_resize(
        [controller](const RECT& bounds) { (void)controller->put_Bounds(bounds); });
    // The runtime places its pop-ups (select lists, the input method's window, tooltips) from
    // where it last heard the window is.
    self->host_->on_parent_moved(
        [controller] { (void)controller->NotifyParentWindowPositionChanged(); });
    // The system gives an activated window the focus itself; the page gets keys only once the
    // focus has gone on into the web view.
    self->host_->on_parent_focused(
        [controller] { (void)controller->MoveFocus(MoveFocusReason::programmatic); });
    RECT bounds{};
    GetClientRect(self->host_->handle(), &bounds);
    (void)controller->put_Bounds(bounds);

    if (spec.settings.shell_handles_drops) {
        // The web view goes before its window, and revokes the targets as it goes.
        (void)self->drops_.register_on_children(
            self->host_->handle(), window.handle(),
            [&window](const platform::Dragged& drag) { window.report_event(drag); });
    }
    if (spec.settings.resize_borders) {
        // The host went on top of the window's children; the overlay's edges must stay above it.
        (void)ensure_resize_border_overlay(window.handle(), false);
        raise_resize_border_overlay(window.handle());
    }
    self->script_done_ = make_handler<ICoreWebView2ExecuteScriptCompletedHandler>(
        [](HRESULT, LPCWSTR) { return S_OK; });
    return self;
}

WebView2WebView::~WebView2WebView() {
    // Answers that arrive from now on are dropped where they are given.
    if (poster_) {
        poster_->close();
    }
    if (host_) {
        host_->on_resize(nullptr);
        host_->on_parent_moved(nullptr);
        host_->on_parent_focused(nullptr);
    }
    drops_.revoke_all();
    if (objects_.controller) {
        (void)objects_.controller->Close();
    }
    objects_ = WebViewObjects{};
    requests_.reset();
    host_.reset();
}

platform::PlatformResult<void> WebView2WebView::evaluate_script(std::string_view script) {
    if (!objects_.web_view) {
        return std::unexpected(platform::PlatformError{"the web view is gone"});
    }
    const std::wstring text = to_wide(script);
    const HRESULT started = objects_.web_view->ExecuteScript(text.c_str(), script_done_.get());
    if (FAILED(started)) {
        return std::unexpected(error_from_hresult(started));
    }
    return {};
}

}  // namespace kandrel::win32::webview2
