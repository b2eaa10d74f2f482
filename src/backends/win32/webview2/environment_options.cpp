/*
 * Implements the options object the runtime reads while it creates its environment. It is backed
 * by one EnvironmentOptionValues copy that every getter reads and every setter writes. Text
 * setters go through copy_in, which stores an empty string for a null pointer and returns
 * E_OUTOFMEMORY instead of throwing when the copy cannot be allocated. Flag setters fold any
 * nonzero BOOL to true, and getters pass the stored value to hand_out_text or hand_out_value.
 */
#include "src/backends/win32/webview2/environment_options.hpp"

#include <new>

namespace kandrel::win32::webview2 {
namespace {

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
    // Nothrow new yields null when memory runs out, so the result is an empty pointer rather than
    // an exception.
    return ComPtr<ICoreWebView2EnvironmentOptions>::adopt(
        new (std::nothrow) EnvironmentOptions{std::move(values)});
}

HRESULT EnvironmentOptions::get_AdditionalBrowserArguments(LPWSTR* value) {
    return hand_out_text(values_.additional_browser_arguments, value);
}
HRESULT EnvironmentOptions::put_AdditionalBrowserArguments(LPCWSTR value) {
    return copy_in(value, values_.additional_browser_arguments);
}
HRESULT EnvironmentOptions::get_Language(LPWSTR* value) {
    return hand_out_text(values_.language, value);
}
HRESULT EnvironmentOptions::put_Language(LPCWSTR value) {
    return copy_in(value, values_.language);
}
HRESULT EnvironmentOptions::get_TargetCompatibleBrowserVersion(LPWSTR* value) {
    return hand_out_text(values_.target_compatible_browser_version, value);
}
HRESULT EnvironmentOptions::put_TargetCompatibleBrowserVersion(LPCWSTR value) {
    return copy_in(value, values_.target_compatible_browser_version);
}
HRESULT EnvironmentOptions::get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) {
    return hand_out_value(values_.allow_single_sign_on_using_os_primary_account, allow);
}
HRESULT EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) {
    // Any nonzero BOOL counts as true, so a caller passing 2 or -1 sets the flag just as TRUE
    // does.
    values_.allow_single_sign_on_using_os_primary_account = allow != FALSE;
    return S_OK;
}
HRESULT EnvironmentOptions::get_AreBrowserExtensionsEnabled(BOOL* enabled) {
    return hand_out_value(values_.browser_extensions, enabled);
}
HRESULT EnvironmentOptions::put_AreBrowserExtensionsEnabled(BOOL enabled) {
    values_.browser_extensions = enabled != FALSE;
    return S_OK;
}
HRESULT EnvironmentOptions::get_ScrollBarStyle(ScrollBarStyle* style) {
    return hand_out_value(values_.scroll_bar_style, style);
}
HRESULT EnvironmentOptions::put_ScrollBarStyle(ScrollBarStyle style) {
    values_.scroll_bar_style = style;
    return S_OK;
}

}  // namespace kandrel::win32::webview2
