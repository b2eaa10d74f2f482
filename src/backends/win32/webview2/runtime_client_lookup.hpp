#pragma once
// Where the WebView2 Runtime's client library is, found as Microsoft's loader finds it: for a
// program that has no loader beside it.

#include <string>
#include <string_view>

#include "src/backends/win32/webview2/runtime_client_entry.hpp"
#include "src/platform/path.hpp"
#include "src/platform/platform_error.hpp"

namespace kandrel::win32::webview2 {

// The runtime's product id in the EdgeUpdate registry keys.
inline constexpr wchar_t runtime_product_id[] = L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

struct RuntimeClient {
    platform::Path library;  // ...\EBWebView\x64\EmbeddedBrowserWebView.dll
    std::wstring version;    // four dotted numbers, "143.0.3650.58"
    RuntimeKind kind = RuntimeKind::evergreen;
};

// Four dotted decimal numbers of at most 65535 each (a version's parts are 16-bit), nothing
// else: what the runtime's updater writes as its version, and what names the version's folder.
[[nodiscard]] bool is_runtime_version(std::wstring_view text) noexcept;

// The client library of the runtime to use:
// - with WEBVIEW2_BROWSER_EXECUTABLE_FOLDER set (not empty), that folder alone, a fixed-version
//   runtime (a relative path counts from the program's folder); its version is the library's
//   product version;
// - otherwise the runtime's client entry in the EdgeUpdate keys, for the machine (the 32-bit
//   registry view) and then for the user: "pv" its version and "location" its installation
//   folder, the library under location\pv.
// An entry whose version is not a version (or 0.0.0.0, what an uninstall leaves), whose location
// is not an absolute path, or whose folder lacks the library counts as no runtime; the error
// says why each place was passed over.
[[nodiscard]] platform::PlatformResult<RuntimeClient> find_runtime_client();

}  // namespace kandrel::win32::webview2
