#pragma once
// The WebView2 loader, found at run time (nothing of it is linked): WebView2Loader.dll beside the
// executable or on the system's search path, and its environment-creation export.

// clang-format off
#include <windows.h>
// clang-format on

#include "src/platform/platform_error.hpp"
#include "src/platform/win32/unique_handle.hpp"
#include "src/platform/win32/webview2/webview2_interfaces.hpp"

namespace kandrel::win32::webview2 {

class WebView2Loader {
  public:
    // Loads the module and looks its export up; an error names what is missing.
    [[nodiscard]] static platform::PlatformResult<WebView2Loader> load();

    // CreateCoreWebView2EnvironmentWithOptions: `browser_folder` null for the installed
    // runtime, `user_data_folder` empty for the loader's default. The handler is called later,
    // on this thread, from its message queue; the returned value only tells whether the request
    // was accepted.
    [[nodiscard]] HRESULT create_environment(
        LPCWSTR browser_folder, LPCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) const noexcept;

  private:
    using CreateEnvironmentFn =
        HRESULT WINAPI(LPCWSTR, LPCWSTR, ICoreWebView2EnvironmentOptions*,
                       ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

    WebView2Loader(UniqueModule module, CreateEnvironmentFn* create) noexcept
        : module_{std::move(module)}, create_{create} {}

    // The module stays loaded while the loader object lives: the runtime's objects were made by
    // code behind it.
    UniqueModule module_;
    CreateEnvironmentFn* create_;
};

}  // namespace kandrel::win32::webview2
