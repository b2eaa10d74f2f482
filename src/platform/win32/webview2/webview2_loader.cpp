#include "src/platform/win32/webview2/webview2_loader.hpp"

#include <string>
#include <utility>

#include "src/platform/win32/module_function.hpp"
#include "src/platform/win32/win32_error.hpp"

namespace kandrel::win32::webview2 {

platform::PlatformResult<WebView2Loader> WebView2Loader::load() {
    // The same search as the runtime check, so that both find the same module.
    UniqueModule module{
        LoadLibraryExW(L"WebView2Loader.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS)};
    if (!module) {
        platform::PlatformError error = last_error();
        error.message = "WebView2Loader.dll could not be loaded: " + error.message;
        return std::unexpected(std::move(error));
    }
    auto* create = module_function<CreateEnvironmentFn>(module.get(),
                                                        "CreateCoreWebView2EnvironmentWithOptions");
    if (create == nullptr) {
        return std::unexpected(platform::PlatformError{
            "WebView2Loader.dll has no CreateCoreWebView2EnvironmentWithOptions"});
    }
    return WebView2Loader{std::move(module), create};
}

HRESULT WebView2Loader::create_environment(
    LPCWSTR browser_folder, LPCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) const noexcept {
    if (handler == nullptr) {
        return E_POINTER;
    }
    return create_(browser_folder, user_data_folder, options, handler);
}

}  // namespace kandrel::win32::webview2
