/*
 * Finds at run time what creates the WebView2 environment: Microsoft's loader if it loads,
 * otherwise the installed runtime's client library located by find_runtime_client. load settles on
 * one path and keeps that module with the single function taken from it. create_environment then
 * calls through whichever pointer was set, and passes the runtime kind only on the client path.
 */
#include "src/backends/win32/webview2/webview2_loader.hpp"

#include <string>
#include <utility>

#include "src/backends/win32/system/module_function.hpp"
#include "src/backends/win32/system/wide_text.hpp"
#include "src/backends/win32/system/win32_error.hpp"
#include "src/backends/win32/webview2/runtime_client_lookup.hpp"

namespace kandrel::win32::webview2 {

// The default-directories search leaves out PATH and the current directory; a failed load yields a
// null module, not an error.
UniqueModule load_microsoft_loader() noexcept {
    return UniqueModule{
        LoadLibraryExW(L"WebView2Loader.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS)};
}

platform::PlatformResult<WebView2Loader> WebView2Loader::load() {
    // A loader that loads decides the matter: if its export is missing that is an error, and the
    // runtime's client library is not tried.
    if (UniqueModule loader = load_microsoft_loader()) {
        auto* create = module_function<CreateEnvironmentFn>(
            loader.get(), "CreateCoreWebView2EnvironmentWithOptions");
        if (create == nullptr) {
            return std::unexpected(platform::PlatformError{
                "WebView2Loader.dll has no CreateCoreWebView2EnvironmentWithOptions"});
        }
        return WebView2Loader{std::move(loader), create};
    }
    // Only reached when no loader loaded; a failed lookup is passed on unchanged.
    auto client = find_runtime_client();
    if (!client) {
        return std::unexpected(std::move(client.error()));
    }
    // Its own folder serves the library's dependencies; the current directory and PATH do not.
    UniqueModule library{
        LoadLibraryExW(client->library.c_str(), nullptr,
                       LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS)};
    if (!library) {
        // The thread's error code is read before to_utf8 or anything else can overwrite it; the
        // library's path is then put in front of its message.
        platform::PlatformError error = last_error();
        error.message =
            to_utf8(client->library.native()) + " could not be loaded: " + error.message;
        return std::unexpected(std::move(error));
    }
    auto* entry = module_function<RuntimeClientEntryFn>(library.get(), runtime_client_entry_name);
    if (entry == nullptr) {
        return std::unexpected(platform::PlatformError{to_utf8(client->library.native()) +
                                                       " has no " + runtime_client_entry_name});
    }
    // The kind found with the library is kept, since the entry takes it on every creation.
    return WebView2Loader{std::move(library), entry, client->kind};
}

HRESULT WebView2Loader::create_environment(
    LPCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) const noexcept {
    // A null handler is refused here, so neither function is ever handed one.
    if (handler == nullptr) {
        return E_POINTER;
    }
    if (create_ != nullptr) {
        // The export's first argument is the browser folder; null asks for the installed runtime.
        return create_(nullptr, user_data_folder, options, handler);
    }
    return entry_(runtime_client_entry_flag, kind_, user_data_folder, options, handler);
}

}  // namespace kandrel::win32::webview2
