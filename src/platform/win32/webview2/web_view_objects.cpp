#include "src/platform/win32/webview2/web_view_objects.hpp"

#include <objbase.h>

#include <memory>
#include <string>
#include <utility>

#include "src/platform/win32/webview2/await_completion.hpp"
#include "src/platform/win32/webview2/com_handler.hpp"
#include "src/platform/win32/webview2/environment_options.hpp"
#include "src/platform/win32/wide_text.hpp"
#include "src/platform/win32/win32_error.hpp"

namespace kandrel::win32::webview2 {
namespace {

using platform::PlatformError;
using platform::PlatformResult;

// One asynchronous answer: shared with its handler, which may outlive a wait that failed.
template <class Result>
struct Answer {
    bool arrived{false};
    HRESULT error{S_OK};
    Result result{};
};

struct CoTaskMemDeleter {
    void operator()(wchar_t* text) const noexcept { CoTaskMemFree(text); }
};
using CoTaskText = std::unique_ptr<wchar_t, CoTaskMemDeleter>;

PlatformError hresult_error(HRESULT result) {
    return error_from_hresult(result);
}

// A request the runtime refused outright, or an answer that carried a failure.
template <class Result>
PlatformResult<Result> await_answer(HRESULT requested,
                                    const std::shared_ptr<Answer<Result>>& answer) {
    if (FAILED(requested)) {
        return std::unexpected(hresult_error(requested));
    }
    if (auto waited = await_completion([&] { return answer->arrived; }); !waited) {
        return std::unexpected(std::move(waited.error()));
    }
    if (FAILED(answer->error)) {
        return std::unexpected(hresult_error(answer->error));
    }
    return std::move(answer->result);
}

PlatformResult<ComPtr<ICoreWebView2Environment>> create_environment(
    const WebView2Loader& loader, const platform::WebViewSpec& spec) {
    const webview::WebViewSettings& settings = spec.settings;
    auto options = EnvironmentOptions::make(EnvironmentOptionValues{
        .additional_browser_arguments = to_wide(spec.browser_arguments),
        .language = settings.language ? to_wide(*settings.language) : std::wstring{},
        .target_compatible_browser_version = to_wide(settings.target_version),
    });
    if (!options) {
        return std::unexpected(hresult_error(E_OUTOFMEMORY));
    }
    const std::wstring profile =
        spec.profile_folder ? spec.profile_folder->wstring() : std::wstring{};

    auto answer = std::make_shared<Answer<ComPtr<ICoreWebView2Environment>>>();
    auto handler = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        [answer](HRESULT error, ICoreWebView2Environment* environment) {
            answer->arrived = true;
            answer->error = SUCCEEDED(error) && environment == nullptr ? E_POINTER : error;
            answer->result = ComPtr<ICoreWebView2Environment>::retain(environment);
            return S_OK;
        });
    if (!handler) {
        return std::unexpected(hresult_error(E_OUTOFMEMORY));
    }
    return await_answer(
        loader.create_environment(nullptr, profile.c_str(), options.get(), handler.get()), answer);
}

PlatformResult<ComPtr<ICoreWebView2Controller>> create_controller(
    ICoreWebView2Environment& environment, HWND host) {
    auto answer = std::make_shared<Answer<ComPtr<ICoreWebView2Controller>>>();
    auto handler = make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        [answer](HRESULT error, ICoreWebView2Controller* controller) {
            answer->arrived = true;
            answer->error = SUCCEEDED(error) && controller == nullptr ? E_POINTER : error;
            answer->result = ComPtr<ICoreWebView2Controller>::retain(controller);
            return S_OK;
        });
    if (!handler) {
        return std::unexpected(hresult_error(E_OUTOFMEMORY));
    }
    return await_answer(environment.CreateCoreWebView2Controller(host, handler.get()), answer);
}

PlatformResult<void> check(HRESULT result) {
    if (FAILED(result)) {
        return std::unexpected(hresult_error(result));
    }
    return {};
}

BOOL to_bool(bool value) {
    return value ? TRUE : FALSE;
}

// The settings of the first settings interface, in the order of creation; the later ones (user
// agent, accelerator keys, autofill, pinch zoom, swipe navigation, non-client regions) follow
// once their interfaces are declared.
PlatformResult<void> apply_settings(ICoreWebView2& web_view,
                                    const webview::WebViewSettings& settings) {
    ComPtr<ICoreWebView2Settings> values;
    if (auto got = check(web_view.get_Settings(values.put())); !got) {
        return got;
    }
    if (!values) {
        return std::unexpected(hresult_error(E_POINTER));
    }
    for (const HRESULT result : {
             values->put_IsStatusBarEnabled(to_bool(webview::WebViewSettings::status_bar)),
             values->put_AreDefaultContextMenusEnabled(
                 to_bool(webview::WebViewSettings::default_context_menus)),
             values->put_IsZoomControlEnabled(to_bool(settings.zoom)),
             values->put_AreDevToolsEnabled(to_bool(webview::WebViewSettings::devtools)),
             values->put_IsScriptEnabled(to_bool(settings.scripts)),
         }) {
        if (auto applied = check(result); !applied) {
            return applied;
        }
    }
    return {};
}

PlatformResult<void> add_page_script(ICoreWebView2& web_view, std::string_view script) {
    auto answer = std::make_shared<Answer<bool>>();
    auto handler = make_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
        [answer](HRESULT error, LPCWSTR) {
            answer->arrived = true;
            answer->error = error;
            answer->result = true;
            return S_OK;
        });
    if (!handler) {
        return std::unexpected(hresult_error(E_OUTOFMEMORY));
    }
    const std::wstring text = to_wide(script);
    if (auto added = await_answer(
            web_view.AddScriptToExecuteOnDocumentCreated(text.c_str(), handler.get()), answer);
        !added) {
        return std::unexpected(std::move(added.error()));
    }
    return {};
}

// Hands every posted text, with the posting document's address, to the web view's message handler.
// A message that is not a text (the shim only posts texts) is passed over.
PlatformResult<void> add_message_hook(ICoreWebView2& web_view,
                                      platform::MessageHandler on_message) {
    if (!on_message) {
        return {};
    }
    auto handler = make_handler<ICoreWebView2WebMessageReceivedEventHandler>(
        [on_message = std::move(on_message)](ICoreWebView2*,
                                             ICoreWebView2WebMessageReceivedEventArgs* args) {
            if (args == nullptr) {
                return E_POINTER;
            }
            wchar_t* source = nullptr;
            wchar_t* text = nullptr;
            const HRESULT got_source = args->get_Source(&source);
            const CoTaskText owned_source{source};
            const HRESULT got_text = args->TryGetWebMessageAsString(&text);
            const CoTaskText owned_text{text};
            if (FAILED(got_source) || FAILED(got_text) || text == nullptr) {
                return S_OK;
            }
            on_message(source == nullptr ? std::string{} : to_utf8(source), to_utf8(text));
            return S_OK;
        });
    if (!handler) {
        return std::unexpected(hresult_error(E_OUTOFMEMORY));
    }
    EventToken token{};
    return check(web_view.add_WebMessageReceived(handler.get(), &token));
}

}  // namespace

PlatformResult<WebViewObjects> create_web_view_objects(const WebView2Loader& loader, HWND host,
                                                       const platform::WebViewSpec& spec,
                                                       std::string_view shim) {
    WebViewObjects objects;
    auto environment = create_environment(loader, spec);
    if (!environment) {
        return std::unexpected(std::move(environment.error()));
    }
    objects.environment = std::move(*environment);

    auto controller = create_controller(*objects.environment.get(), host);
    if (!controller) {
        return std::unexpected(std::move(controller.error()));
    }
    objects.controller = std::move(*controller);

    if (auto got = check(objects.controller->get_CoreWebView2(objects.web_view.put())); !got) {
        return std::unexpected(std::move(got.error()));
    }
    if (!objects.web_view) {
        return std::unexpected(hresult_error(E_POINTER));
    }
    ICoreWebView2& web_view = *objects.web_view.get();

    // Settings before any script, so that the first document already runs with them.
    if (auto applied = apply_settings(web_view, spec.settings); !applied) {
        return std::unexpected(std::move(applied.error()));
    }
    if (auto added = add_page_script(web_view, shim); !added) {
        return std::unexpected(std::move(added.error()));
    }
    if (auto hooked = add_message_hook(web_view, spec.on_message); !hooked) {
        return std::unexpected(std::move(hooked.error()));
    }
    for (const std::string& script : spec.page_scripts) {
        if (auto added = add_page_script(web_view, script); !added) {
            return std::unexpected(std::move(added.error()));
        }
    }

    if (spec.address != "about:blank") {
        const std::wstring address = to_wide(spec.address);
        if (auto navigated = check(web_view.Navigate(address.c_str())); !navigated) {
            return std::unexpected(std::move(navigated.error()));
        }
    }

    // Shown and focused only once the first navigation has started.
    if (auto shown = check(objects.controller->put_IsVisible(TRUE)); !shown) {
        return std::unexpected(std::move(shown.error()));
    }
    if (spec.settings.focus) {
        if (auto focused = check(objects.controller->MoveFocus(MoveFocusReason::programmatic));
            !focused) {
            return std::unexpected(std::move(focused.error()));
        }
    }
    return objects;
}

}  // namespace kandrel::win32::webview2
