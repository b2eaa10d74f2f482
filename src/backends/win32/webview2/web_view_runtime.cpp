#include "src/backends/win32/webview2/web_view_runtime.hpp"

// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <objbase.h>
// clang-format on

#include "src/backends/win32/system/module_function.hpp"
#include "src/backends/win32/system/unique_handle.hpp"
#include "src/backends/win32/webview2/co_task_text.hpp"
#include "src/backends/win32/webview2/runtime_client_lookup.hpp"
#include "src/backends/win32/webview2/webview2_loader.hpp"

namespace kandrel::win32 {

bool detect_web_view_runtime() {
    if (const UniqueModule loader = webview2::load_microsoft_loader()) {
        using VersionFn = HRESULT WINAPI(const wchar_t*, wchar_t**);
        auto* available_version = module_function<VersionFn>(
            loader.get(), "GetAvailableCoreWebView2BrowserVersionString");
        if (available_version == nullptr) {
            return false;
        }
        wchar_t* text = nullptr;
        const HRESULT result = available_version(nullptr, &text);
        const webview2::CoTaskText version{text};
        // The loader may succeed without a runtime and hand back no version.
        return SUCCEEDED(result) && version && version.get()[0] != L'\0';
    }
    return webview2::find_runtime_client().has_value();
}

}  // namespace kandrel::win32
