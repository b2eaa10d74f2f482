#pragma once
// Our implementation of the runtime's environment-creation options: the loader reads them while
// it starts the browser. Every option the layer does not set keeps the runtime's default.

// clang-format off
#include <windows.h>
#include <unknwn.h>
// clang-format on

#include <string>

#include "src/backends/win32/system/com_object.hpp"
#include "src/backends/win32/webview2/com_ptr.hpp"
#include "src/backends/win32/webview2/webview2_interfaces.hpp"

namespace kandrel::win32::webview2 {

struct EnvironmentOptionValues {
    std::wstring additional_browser_arguments;
    std::wstring language;
    std::wstring target_compatible_browser_version;
    bool allow_single_sign_on_using_os_primary_account{false};
    bool browser_extensions{false};
    ScrollBarStyle scroll_bar_style{ScrollBarStyle::standard};
};

// Versions of the options not offered here keep the loader's defaults.
class EnvironmentOptions final
    : public ComObject<ICoreWebView2EnvironmentOptions, ICoreWebView2EnvironmentOptions6,
                       ICoreWebView2EnvironmentOptions8> {
  public:
    // A new options object holding its first reference; empty when memory runs out.
    [[nodiscard]] static ComPtr<ICoreWebView2EnvironmentOptions> make(
        EnvironmentOptionValues values);

    HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override;
    HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override;
    HRESULT STDMETHODCALLTYPE get_AreBrowserExtensionsEnabled(BOOL* enabled) override;
    HRESULT STDMETHODCALLTYPE put_AreBrowserExtensionsEnabled(BOOL enabled) override;
    HRESULT STDMETHODCALLTYPE get_ScrollBarStyle(ScrollBarStyle* style) override;
    HRESULT STDMETHODCALLTYPE put_ScrollBarStyle(ScrollBarStyle style) override;

  private:
    explicit EnvironmentOptions(EnvironmentOptionValues values) : values_{std::move(values)} {}

    EnvironmentOptionValues values_;
};

}  // namespace kandrel::win32::webview2
