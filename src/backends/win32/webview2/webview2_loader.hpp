#pragma once
// What creates the WebView2 environment, found at run time (nothing of it is linked): Microsoft's
// loader, WebView2Loader.dll, when the program finds it (beside the executable first, then in the
// system folder, System32; never on PATH or in the current directory); otherwise the installed
// runtime's own client library, found as that loader finds it (runtime_client_lookup.hpp).

// clang-format off
#include <windows.h>
// clang-format on

#include "src/backends/win32/system/unique_handle.hpp"
#include "src/backends/win32/webview2/runtime_client_entry.hpp"
#include "src/backends/win32/webview2/webview2_interfaces.hpp"
#include "src/platform/platform_error.hpp"

namespace kandrel::win32::webview2 {

// Microsoft's loader, or null when the program has none. The runtime check and the creation load
// it the same way, so that both find the same module.
[[nodiscard]] UniqueModule load_microsoft_loader() noexcept;

class WebView2Loader {
  public:
    // Microsoft's loader with its export when it is found; else the runtime's client library with
    // its entry. An error names what is missing.
    [[nodiscard]] static platform::PlatformResult<WebView2Loader> load();

    // An environment of the installed runtime (no browser folder), `user_data_folder` empty for
    // the default. The handler is called later, on this thread, from its message queue; the
    // returned value only tells whether the request was accepted.
    [[nodiscard]] HRESULT create_environment(
        LPCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) const noexcept;

  private:
    using CreateEnvironmentFn =
        HRESULT WINAPI(LPCWSTR, LPCWSTR, ICoreWebView2EnvironmentOptions*,
                       ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

    WebView2Loader(UniqueModule module, CreateEnvironmentFn* create) noexcept
        : module_{std::move(module)}, create_{create} {}
    WebView2Loader(UniqueModule module, RuntimeClientEntryFn* entry, RuntimeKind kind) noexcept
        : module_{std::move(module)}, entry_{entry}, kind_{kind} {}

    // The module stays loaded while the loader object lives: the runtime's objects were made by
    // code behind it.
    UniqueModule module_;
    // Exactly one of the two is set.
    CreateEnvironmentFn* create_ = nullptr;
    RuntimeClientEntryFn* entry_ = nullptr;
    RuntimeKind kind_ = RuntimeKind::evergreen;
};

}  // namespace kandrel::win32::webview2
