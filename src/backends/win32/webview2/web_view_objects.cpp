/*
 * Builds the WebView2 environment, controller and web view inside one host window, then prepares
 * the web view before its first document. Each asynchronous request to the runtime shares an
 * Answer with its completion handler through a shared_ptr, and await_answer serves the thread's
 * messages until the handler marks that answer as arrived. Features of later interface versions
 * are reached through query<T>() and are skipped when the runtime does not offer them. Once the
 * controller exists, a ControllerGuard closes it on every early return. After the fixed-order
 * steps, the page scripts, navigation, visibility, focus and drop handling follow, and the first
 * failure ends the creation with its error.
 */
#include "src/backends/win32/webview2/web_view_objects.hpp"

#include <objbase.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "src/backends/win32/system/system_appearance.hpp"
#include "src/backends/win32/system/wide_text.hpp"
#include "src/backends/win32/system/win32_error.hpp"
#include "src/backends/win32/webview2/await_completion.hpp"
#include "src/backends/win32/webview2/co_task_text.hpp"
#include "src/backends/win32/webview2/com_handler.hpp"
#include "src/backends/win32/webview2/environment_options.hpp"
#include "src/webview/app_content_address.hpp"
#include "src/webview/custom_scheme_filter.hpp"
#include "src/webview/web_view_settings.hpp"

namespace kandrel::win32::webview2 {
namespace {

using platform::PlatformError;
using platform::PlatformResult;

// One asynchronous answer: shared with its handler, which may outlive a wait that failed.
template <class Result>
struct Answer {
    // Set only by the handler. await_answer polls this flag between messages, and nothing else
    // ends the wait.
    bool arrived{false};
    // The HRESULT the runtime reported, or E_POINTER when it reported success without the object.
    HRESULT error{S_OK};
    Result result{};
};

PlatformError hresult_error(HRESULT result) {
    return error_from_hresult(result);
}

BOOL to_bool(bool value) {
    return value ? TRUE : FALSE;
}

// Maps the named fields into Colour's a, r, g, b layout, which the runtime reads by position.
Colour to_colour(const window::Color& color) {
    return Colour{.a = color.alpha, .r = color.red, .g = color.green, .b = color.blue};
}

// The completion handler of a request whose answer is one of the runtime's objects; a success
// without the object counts as a failure. Empty when memory runs out.
template <class Handler, class Object>
ComPtr<Handler> object_answer_handler(const std::shared_ptr<Answer<ComPtr<Object>>>& answer) {
    // The lambda holds its own shared_ptr copy, so the Answer stays alive for as long as the
    // runtime keeps the handler, even after a failed wait has returned.
    return make_handler<Handler>([answer](HRESULT error, Object* object) {
        answer->arrived = true;
        // For example, S_OK with a null object becomes E_POINTER, so await_answer fails instead of
        // returning an empty ComPtr. A failure HRESULT is kept as it was reported.
        answer->error = SUCCEEDED(error) && object == nullptr ? E_POINTER : error;
        answer->result = ComPtr<Object>::retain(object);
        // Always S_OK to the runtime; the outcome travels back through the Answer.
        return S_OK;
    });
}

// A request the runtime refused outright, or an answer that carried a failure.
template <class Result>
PlatformResult<Result> await_answer(HRESULT requested,
                                    const std::shared_ptr<Answer<Result>>& answer) {
    // A call the runtime refused at once may never invoke its handler, so waiting would not end;
    // the refusal is returned without waiting.
    if (FAILED(requested)) {
        return std::unexpected(hresult_error(requested));
    }
    // Any failure of the wait itself, such as a quit request, is passed on before the answer is
    // looked at.
    if (auto waited = await_completion([&] { return answer->arrived; }); !waited) {
        return std::unexpected(std::move(waited.error()));
    }
    if (FAILED(answer->error)) {
        return std::unexpected(hresult_error(answer->error));
    }
    // Moved out of the shared Answer; the handler has already run, so nothing writes to the Answer
    // again.
    return std::move(answer->result);
}

PlatformResult<ComPtr<ICoreWebView2Environment>> create_environment(
    const WebView2Loader& loader, const platform::WebViewSpec& spec) {
    const webview::WebViewSettings& settings = spec.settings;
    // An unset language becomes an empty string. Only FluentOverlay maps to the overlay scroll-bar
    // style; every other value maps to standard.
    auto options = EnvironmentOptions::make(EnvironmentOptionValues{
        .additional_browser_arguments = to_wide(spec.browser_arguments),
        .language = settings.language ? to_wide(*settings.language) : std::wstring{},
        .target_compatible_browser_version = to_wide(settings.target_version),
        .browser_extensions = settings.browser_extensions,
        .scroll_bar_style = settings.scroll_bar_style == window::ScrollBarStyle::FluentOverlay
                                ? ScrollBarStyle::fluent_overlay
                                : ScrollBarStyle::standard,
    });
    // A failed EnvironmentOptions::make is reported as out of memory.
    if (!options) {
        return std::unexpected(hresult_error(E_OUTOFMEMORY));
    }
    // Without a profile folder, an empty string is passed; `profile` outlives the call, since
    // await_answer returns before it is destroyed.
    const std::wstring profile =
        spec.profile_folder ? spec.profile_folder->native() : std::wstring{};

    auto answer = std::make_shared<Answer<ComPtr<ICoreWebView2Environment>>>();
    auto handler =
        object_answer_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(answer);
    if (!handler) {
        return std::unexpected(hresult_error(E_OUTOFMEMORY));
    }
    return await_answer(loader.create_environment(profile.c_str(), options.get(), handler.get()),
                        answer);
}

// With the runtime's controller options the background colour and private mode are in place
// before the first paint; without them the plain controller is made.
PlatformResult<ComPtr<ICoreWebView2Controller>> create_controller(
    const ComPtr<ICoreWebView2Environment>& environment, HWND host,
    const webview::WebViewSettings& settings) {
    auto answer = std::make_shared<Answer<ComPtr<ICoreWebView2Controller>>>();
    auto handler =
        object_answer_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(answer);
    if (!handler) {
        return std::unexpected(hresult_error(E_OUTOFMEMORY));
    }
    // Without Environment10, the plain controller is made, so private mode is not set and no
    // background colour is given at creation.
    const auto with_options = environment.query<ICoreWebView2Environment10>();
    if (!with_options) {
        return await_answer(environment->CreateCoreWebView2Controller(host, handler.get()), answer);
    }
    ComPtr<ICoreWebView2ControllerOptions> options;
    if (auto made = check_hresult(with_options->CreateCoreWebView2ControllerOptions(options.put()));
        !made) {
        return std::unexpected(std::move(made.error()));
    }
    // Success without an options object is treated as a missing pointer.
    if (!options) {
        return std::unexpected(hresult_error(E_POINTER));
    }
    if (settings.background_color) {
        // When ControllerOptions3 is absent, the colour is skipped at creation without failing.
        if (const auto coloured = options.query<ICoreWebView2ControllerOptions3>()) {
            if (auto set = check_hresult(
                    coloured->put_DefaultBackgroundColor(to_colour(*settings.background_color)));
                !set) {
                return std::unexpected(std::move(set.error()));
            }
        }
    }
    // Private mode is always written, false included, so the options object never keeps an unset
    // value.
    if (auto set = check_hresult(options->put_IsInPrivateModeEnabled(to_bool(settings.incognito)));
        !set) {
        return std::unexpected(std::move(set.error()));
    }
    return await_answer(
        with_options->CreateCoreWebView2ControllerWithOptions(host, options.get(), handler.get()),
        answer);
}

PlatformResult<void> apply_color_scheme(const ComPtr<ICoreWebView2>& web_view,
                                        const webview::WebViewSettings& settings) {
    // A runtime without ICoreWebView2_13 has no profile interface; the colour scheme is then left
    // alone, and this counts as success.
    const auto with_profile = web_view.query<ICoreWebView2_13>();
    if (!with_profile) {
        return {};
    }
    ComPtr<ICoreWebView2Profile> profile;
    if (auto got = check_hresult(with_profile->get_Profile(profile.put())); !got) {
        return got;
    }
    if (!profile) {
        return std::unexpected(hresult_error(E_POINTER));
    }
    // An unset theme follows the system's app theme. Dark maps to dark, and every other theme maps
    // to light, so automatic is never chosen.
    const window::Theme theme = settings.theme.value_or(system_app_theme());
    return check_hresult(profile->put_PreferredColorScheme(
        theme == window::Theme::Dark ? PreferredColorScheme::dark : PreferredColorScheme::light));
}

PlatformResult<void> apply_background_color(const ComPtr<ICoreWebView2Controller>& controller,
                                            const webview::WebViewSettings& settings) {
    // background_color_after_creation decides, using whether this is Windows 7, which colour is
    // still to be applied after creation; with none, nothing is done.
    const auto color = webview::background_color_after_creation(settings, is_windows_7());
    if (!color) {
        return {};
    }
    // When Controller2 is absent, the colour step is skipped as a success.
    const auto coloured = controller.query<ICoreWebView2Controller2>();
    if (!coloured) {
        return {};
    }
    return check_hresult(coloured->put_DefaultBackgroundColor(to_colour(*color)));
}

// One setting, applied through the settings interface that carries it.
using SettingStep = std::function<HRESULT(const ComPtr<ICoreWebView2Settings>&)>;

// A setting of a later settings interface: skipped (S_OK) when the runtime does not offer it.
template <class Later, class Set>
SettingStep later_setting(Set set) {
    // The later interface is queried on each call, and `set` is captured by value, so the step can
    // be stored in the array and run later.
    return [set](const ComPtr<ICoreWebView2Settings>& values) -> HRESULT {
        const auto later = values.template query<Later>();
        // For example, on a runtime without Settings5, the pinch-zoom step returns S_OK and the
        // remaining steps still run.
        return later ? set(*later.get()) : S_OK;
    };
}

PlatformResult<void> apply_settings(ICoreWebView2& web_view,
                                    const webview::WebViewSettings& settings) {
    using Fixed = webview::WebViewSettings;
    ComPtr<ICoreWebView2Settings> values;
    if (auto got = check_hresult(web_view.get_Settings(values.put())); !got) {
        return got;
    }
    // get_Settings can succeed without an object; that is turned into a missing pointer.
    if (!values) {
        return std::unexpected(hresult_error(E_POINTER));
    }
    // Built once, outside the steps, so the buffer that put_UserAgent receives stays alive for the
    // whole loop.
    const std::wstring agent = settings.user_agent ? to_wide(*settings.user_agent) : std::wstring{};
    // Base settings first, then the later versions in ascending order. The first failing HRESULT
    // stops the rest, and the steps already applied stay in force.
    const SettingStep steps[] = {
        [](const auto& v) { return v->put_IsStatusBarEnabled(to_bool(Fixed::status_bar)); },
        [](const auto& v) {
            return v->put_AreDefaultContextMenusEnabled(to_bool(Fixed::default_context_menus));
        },
        [&](const auto& v) { return v->put_IsZoomControlEnabled(to_bool(settings.zoom)); },
        [](const auto& v) { return v->put_AreDevToolsEnabled(to_bool(Fixed::devtools)); },
        [&](const auto& v) { return v->put_IsScriptEnabled(to_bool(settings.scripts)); },
        later_setting<ICoreWebView2Settings2>([&](ICoreWebView2Settings2& s) {
            // Without a user agent, the runtime's own value is kept.
            return settings.user_agent ? s.put_UserAgent(agent.c_str()) : S_OK;
        }),
        later_setting<ICoreWebView2Settings3>([](ICoreWebView2Settings3& s) {
            return s.put_AreBrowserAcceleratorKeysEnabled(to_bool(Fixed::accelerator_keys));
        }),
        later_setting<ICoreWebView2Settings4>([&](ICoreWebView2Settings4& s) {
            return s.put_IsGeneralAutofillEnabled(to_bool(settings.general_autofill));
        }),
        later_setting<ICoreWebView2Settings5>([&](ICoreWebView2Settings5& s) {
            return s.put_IsPinchZoomEnabled(to_bool(settings.zoom));
        }),
        later_setting<ICoreWebView2Settings6>([](ICoreWebView2Settings6& s) {
            return s.put_IsSwipeNavigationEnabled(to_bool(Fixed::swipe_navigation));
        }),
        later_setting<ICoreWebView2Settings9>([](ICoreWebView2Settings9& s) {
            return s.put_IsNonClientRegionSupportEnabled(to_bool(Fixed::non_client_region_support));
        }),
    };
    for (const SettingStep& step : steps) {
        if (auto applied = check_hresult(step(values)); !applied) {
            return applied;
        }
    }
    return {};
}

// The page's window.close() asks the window to close the way the user's close button does; the
// message is posted, so the window is not destroyed inside the runtime's own call.
PlatformResult<void> add_close_hook(ICoreWebView2& web_view, HWND top_level) {
    auto handler = make_handler<ICoreWebView2WindowCloseRequestedEventHandler>(
        [top_level](ICoreWebView2*, IUnknown*) {
            // A null or already-destroyed top-level window makes the request do nothing.
            if (top_level != nullptr && IsWindow(top_level) != FALSE) {
                PostMessageW(top_level, WM_CLOSE, 0, 0);
            }
            return S_OK;
        });
    if (!handler) {
        return std::unexpected(hresult_error(E_OUTOFMEMORY));
    }
    // The token is not kept, so the hook stays registered for the web view's whole life.
    EventToken token{};
    return check_hresult(web_view.add_WindowCloseRequested(handler.get(), &token));
}

// The shell offers no new-window hook: every request of the page for a new window is marked as
// handled, so no window opens.
PlatformResult<void> add_new_window_hook(ICoreWebView2& web_view) {
    auto handler = make_handler<ICoreWebView2NewWindowRequestedEventHandler>(
        [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
            if (args == nullptr) {
                return E_POINTER;
            }
            // Marks the request as handled without supplying a new web view; the runtime then
            // opens nothing.
            return args->put_Handled(TRUE);
        });
    if (!handler) {
        return std::unexpected(hresult_error(E_OUTOFMEMORY));
    }
    EventToken token{};
    return check_hresult(web_view.add_NewWindowRequested(handler.get(), &token));
}

PlatformResult<void> add_process_failed_hook(
    ICoreWebView2& web_view, const std::function<void(ProcessFailedKind)>& on_failed) {
    // An empty callback means the event is not hooked at all.
    if (!on_failed) {
        return {};
    }
    auto handler = make_handler<ICoreWebView2ProcessFailedEventHandler>(
        [on_failed](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
            if (args == nullptr) {
                return E_POINTER;
            }
            ProcessFailedKind kind{};
            // If the kind cannot be read, that failure is returned to the runtime and the callback
            // is not called.
            if (const HRESULT got = args->get_ProcessFailedKind(&kind); FAILED(got)) {
                return got;
            }
            // Kinds beyond the three named enumerators arrive as unnamed values of
            // ProcessFailedKind.
            on_failed(kind);
            return S_OK;
        });
    if (!handler) {
        return std::unexpected(hresult_error(E_OUTOFMEMORY));
    }
    EventToken token{};
    return check_hresult(web_view.add_ProcessFailed(handler.get(), &token));
}

PlatformResult<void> add_page_script(ICoreWebView2& web_view, std::string_view script) {
    // The bool only marks completion. The script id passed to the handler is ignored, so the
    // script is never removed.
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
    // Converted before the call, and kept alive until await_answer returns.
    const std::wstring text = to_wide(script);
    if (auto added = await_answer(
            web_view.AddScriptToExecuteOnDocumentCreated(text.c_str(), handler.get()), answer);
        !added) {
        return std::unexpected(std::move(added.error()));
    }
    return {};
}

// Hands every posted text, with the posting document's address, to the web view's message
// handler. A message that is not a text (the shim only posts texts) is passed over.
PlatformResult<void> add_message_hook(ICoreWebView2& web_view,
                                      const platform::MessageHandler& on_message) {
    // An empty handler means the message event is not hooked.
    if (!on_message) {
        return {};
    }
    auto handler = make_handler<ICoreWebView2WebMessageReceivedEventHandler>(
        [on_message](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            if (args == nullptr) {
                return E_POINTER;
            }
            wchar_t* source = nullptr;
            wchar_t* text = nullptr;
            // Both strings are fetched before either result is checked, so that both wrappers
            // release whatever was handed out.
            const HRESULT got_source = args->get_Source(&source);
            const CoTaskText owned_source{source};
            const HRESULT got_text = args->TryGetWebMessageAsString(&text);
            const CoTaskText owned_text{text};
            // A message that is not a text, a failed source or a null text is dropped; the runtime
            // still receives S_OK.
            if (FAILED(got_source) || FAILED(got_text) || text == nullptr) {
                return S_OK;
            }
            on_message(utf8_of(owned_source), utf8_of(owned_text));
            return S_OK;
        });
    if (!handler) {
        return std::unexpected(hresult_error(E_OUTOFMEMORY));
    }
    EventToken token{};
    return check_hresult(web_view.add_WebMessageReceived(handler.get(), &token));
}

// One request hook for all custom schemes and the application's own content, and one filter
// per scheme, then those of the application's own content addresses, for every kind of resource
// and, where the runtime can tell them apart, every source of requests.
PlatformResult<void> add_custom_schemes(const ComPtr<ICoreWebView2>& web_view,
                                        const std::shared_ptr<CustomSchemeRequests>& requests,
                                        bool https_scheme) {
    // With no request object, or with neither schemes nor application content, no hook and no
    // filter is added.
    if (!requests || (requests->schemes().empty() && !requests->has_app_content())) {
        return {};
    }
    // A weak reference, so the handler the runtime holds does not keep CustomSchemeRequests alive.
    const std::weak_ptr<CustomSchemeRequests> weak = requests;
    auto handler = make_handler<ICoreWebView2WebResourceRequestedEventHandler>(
        [weak](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
            if (args == nullptr) {
                return E_POINTER;
            }
            const auto live = weak.lock();
            // Once the CustomSchemeRequests object is gone, requests are answered with S_OK and no
            // response is set.
            return live ? live->handle(*args) : S_OK;
        });
    if (!handler) {
        return std::unexpected(hresult_error(E_OUTOFMEMORY));
    }
    EventToken token{};
    if (auto hooked = check_hresult(web_view->add_WebResourceRequested(handler.get(), &token));
        !hooked) {
        return hooked;
    }
    // The filters follow the scheme order, then the application-content filters are appended.
    std::vector<std::string> filters;
    for (const platform::CustomScheme& scheme : requests->schemes()) {
        filters.push_back(webview::custom_scheme_filter(scheme.name, https_scheme));
    }
    if (requests->has_app_content()) {
        filters.insert(filters.end(), webview::app_content_filters.begin(),
                       webview::app_content_filters.end());
    }
    // With ICoreWebView2_22, each filter is added for every request source kind; otherwise the
    // older filter call is used for every resource context.
    const auto with_sources = web_view.query<ICoreWebView2_22>();
    for (const std::string& text : filters) {
        const std::wstring filter = to_wide(text);
        const HRESULT added =
            with_sources
                ? with_sources->AddWebResourceRequestedFilterWithRequestSourceKinds(
                      filter.c_str(), web_resource_context_all, request_source_kinds_all)
                : web_view->AddWebResourceRequestedFilter(filter.c_str(), web_resource_context_all);
        // The first failure stops the loop. The hook and any filters already added stay
        // registered.
        if (auto done = check_hresult(added); !done) {
            return done;
        }
    }
    return {};
}

// Closes a controller whose web view did not come about.
struct ControllerGuard {
    // A reference to objects.controller; the guard is declared after `objects`, so it is destroyed
    // first.
    ComPtr<ICoreWebView2Controller>& controller;
    bool keep{false};
    ~ControllerGuard() {
        // An empty controller is left alone, and Close's result is ignored during unwinding.
        if (!keep && controller) {
            (void)controller->Close();
        }
    }
};

}  // namespace

PlatformResult<WebViewObjects> create_web_view_objects(const WebView2Loader& loader, HWND host,
                                                       const platform::WebViewSpec& spec,
                                                       std::string_view shim,
                                                       const WebViewHooks& hooks) {
    const webview::WebViewSettings& settings = spec.settings;
    WebViewObjects objects;
    auto environment = create_environment(loader, spec);
    if (!environment) {
        return std::unexpected(std::move(environment.error()));
    }
    objects.environment = std::move(*environment);
    // The requests object receives the environment before the controller exists, so it has it
    // before any filtered request can be raised.
    if (hooks.requests) {
        hooks.requests->use_environment(objects.environment);
    }

    auto controller = create_controller(objects.environment, host, settings);
    if (!controller) {
        return std::unexpected(std::move(controller.error()));
    }
    objects.controller = std::move(*controller);
    // From here on, every early return closes the controller.
    ControllerGuard guard{objects.controller};
    RECT bounds{};
    // The result of GetClientRect is not checked; on failure, bounds stays all zero.
    GetClientRect(host, &bounds);
    if (auto placed = check_hresult(objects.controller->put_Bounds(bounds)); !placed) {
        return std::unexpected(std::move(placed.error()));
    }

    if (auto got = check_hresult(objects.controller->get_CoreWebView2(objects.web_view.put()));
        !got) {
        return std::unexpected(std::move(got.error()));
    }
    // get_CoreWebView2 can succeed without an object; that is turned into a missing pointer.
    if (!objects.web_view) {
        return std::unexpected(hresult_error(E_POINTER));
    }
    // A plain reference, valid only while objects.web_view holds the web view.
    ICoreWebView2& web_view = *objects.web_view.get();

    // Colours and settings before any script, so that the first document already has them.
    const std::function<PlatformResult<void>()> steps[] = {
        [&] { return apply_color_scheme(objects.web_view, settings); },
        [&] { return apply_background_color(objects.controller, settings); },
        [&] { return apply_settings(web_view, settings); },
        [&] { return add_close_hook(web_view, hooks.top_level); },
        [&] { return add_new_window_hook(web_view); },
        [&] { return add_process_failed_hook(web_view, hooks.on_process_failed); },
        [&] { return add_page_script(web_view, shim); },
        [&] { return add_message_hook(web_view, spec.on_message); },
        [&] { return add_custom_schemes(objects.web_view, hooks.requests, settings.https_scheme); },
    };
    // Run strictly in array order, and the first failure returns its error.
    for (const auto& step : steps) {
        if (auto done = step(); !done) {
            return std::unexpected(std::move(done.error()));
        }
    }
    // Registered after the shim, and each one is awaited before the next.
    for (const std::string& script : spec.page_scripts) {
        if (auto added = add_page_script(web_view, script); !added) {
            return std::unexpected(std::move(added.error()));
        }
    }

    // The about:blank address is not navigated; the web view is left on its initial page.
    if (spec.address != "about:blank") {
        const std::wstring address = to_wide(spec.address);
        if (auto navigated = check_hresult(web_view.Navigate(address.c_str())); !navigated) {
            return std::unexpected(std::move(navigated.error()));
        }
    }

    // Shown and focused only once the first navigation has started.
    if (auto shown = check_hresult(
            objects.controller->put_IsVisible(to_bool(webview::WebViewSettings::visible)));
        !shown) {
        // The visibility value comes from the fixed WebViewSettings::visible, not from the spec.
        return std::unexpected(std::move(shown.error()));
    }
    if (settings.focus) {
        if (auto focused =
                check_hresult(objects.controller->MoveFocus(MoveFocusReason::programmatic));
            !focused) {
            return std::unexpected(std::move(focused.error()));
        }
    }
    // When Controller4 is absent, the runtime's own drop handling stays on without an error.
    if (settings.shell_handles_drops) {
        if (const auto droppable = objects.controller.query<ICoreWebView2Controller4>()) {
            if (auto off = check_hresult(droppable->put_AllowExternalDrop(FALSE)); !off) {
                return std::unexpected(std::move(off.error()));
            }
        }
    }
    // Set last, so that only a creation that has reached this point keeps its controller open.
    guard.keep = true;
    return objects;
}

}  // namespace kandrel::win32::webview2
