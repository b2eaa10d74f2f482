#include "src/backends/win32/webview2/environment_options.hpp"

#include <objbase.h>

#include <cstring>
#include <new>

namespace kandrel::win32::webview2 {
namespace {

// The runtime frees what a getter hands out with CoTaskMemFree, so the copy is made with its
// allocator.
HRESULT copy_out(const std::wstring& text, LPWSTR* value) noexcept {
    if (value == nullptr) {
        return E_POINTER;
    }
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    *value = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (*value == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::memcpy(*value, text.c_str(), bytes);
    return S_OK;
}

HRESULT copy_in(LPCWSTR value, std::wstring& text) noexcept {
    try {
        text = value == nullptr ? std::wstring{} : std::wstring{value};
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace

ComPtr<ICoreWebView2EnvironmentOptions> EnvironmentOptions::make(EnvironmentOptionValues values) {
    return ComPtr<ICoreWebView2EnvironmentOptions>::adopt(
        new (std::nothrow) EnvironmentOptions{std::move(values)});
}

HRESULT EnvironmentOptions::QueryInterface(REFIID requested, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    // Versions of the options not offered here keep the loader's defaults.
    if (IsEqualIID(requested, IID_IUnknown) ||
        IsEqualIID(requested, ICoreWebView2EnvironmentOptions::iid)) {
        *object = static_cast<ICoreWebView2EnvironmentOptions*>(this);
    } else if (IsEqualIID(requested, ICoreWebView2EnvironmentOptions6::iid)) {
        *object = static_cast<ICoreWebView2EnvironmentOptions6*>(this);
    } else if (IsEqualIID(requested, ICoreWebView2EnvironmentOptions8::iid)) {
        *object = static_cast<ICoreWebView2EnvironmentOptions8*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG EnvironmentOptions::AddRef() {
    return refs_.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG EnvironmentOptions::Release() {
    const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT EnvironmentOptions::get_AdditionalBrowserArguments(LPWSTR* value) {
    return copy_out(values_.additional_browser_arguments, value);
}
HRESULT EnvironmentOptions::put_AdditionalBrowserArguments(LPCWSTR value) {
    return copy_in(value, values_.additional_browser_arguments);
}
HRESULT EnvironmentOptions::get_Language(LPWSTR* value) {
    return copy_out(values_.language, value);
}
HRESULT EnvironmentOptions::put_Language(LPCWSTR value) {
    return copy_in(value, values_.language);
}
HRESULT EnvironmentOptions::get_TargetCompatibleBrowserVersion(LPWSTR* value) {
    return copy_out(values_.target_compatible_browser_version, value);
}
HRESULT EnvironmentOptions::put_TargetCompatibleBrowserVersion(LPCWSTR value) {
    return copy_in(value, values_.target_compatible_browser_version);
}
HRESULT EnvironmentOptions::get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) {
    if (allow == nullptr) {
        return E_POINTER;
    }
    *allow = values_.allow_single_sign_on_using_os_primary_account ? TRUE : FALSE;
    return S_OK;
}
HRESULT EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) {
    values_.allow_single_sign_on_using_os_primary_account = allow != FALSE;
    return S_OK;
}
HRESULT EnvironmentOptions::get_AreBrowserExtensionsEnabled(BOOL* enabled) {
    if (enabled == nullptr) {
        return E_POINTER;
    }
    *enabled = values_.browser_extensions ? TRUE : FALSE;
    return S_OK;
}
HRESULT EnvironmentOptions::put_AreBrowserExtensionsEnabled(BOOL enabled) {
    values_.browser_extensions = enabled != FALSE;
    return S_OK;
}
HRESULT EnvironmentOptions::get_ScrollBarStyle(ScrollBarStyle* style) {
    if (style == nullptr) {
        return E_POINTER;
    }
    *style = values_.scroll_bar_style;
    return S_OK;
}
HRESULT EnvironmentOptions::put_ScrollBarStyle(ScrollBarStyle style) {
    values_.scroll_bar_style = style;
    return S_OK;
}

}  // namespace kandrel::win32::webview2
