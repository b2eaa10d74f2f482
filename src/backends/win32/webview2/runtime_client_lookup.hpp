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

// The oldest runtime our own look-up takes: the one Microsoft's release loaders require. Every
// interface of webview2_interfaces.hpp beyond the first versions is optional here (a runtime
// without it skips that step), so a newer floor would only refuse runtimes that work.
inline constexpr wchar_t runtime_minimum_version[] = L"86.0.616.0";

// Four dotted decimal numbers of at most 65535 each (a version's parts are 16-bit), nothing
// else: what the runtime's updater writes as its version, and what names the version's folder.
[[nodiscard]] bool is_runtime_version(std::wstring_view text) noexcept;

// A runtime version at or above runtime_minimum_version, compared part by part as numbers.
[[nodiscard]] bool is_supported_runtime_version(std::wstring_view text) noexcept;

// The client library of the runtime to use:
// - with WEBVIEW2_BROWSER_EXECUTABLE_FOLDER set (not empty), that folder alone, a fixed-version
//   runtime (a relative path counts from the program's folder); its version is the library's
//   product version;
// - otherwise the runtime's EdgeUpdate keys, each the machine's (the 32-bit registry view)
//   before the user's, the order Microsoft documents for its loader: first "EBWebView" under
//   ClientState, the runtime's version folder, whose last part is its version (what that loader
//   reads); then "pv" (the version) and "location" (the installation folder) under Clients, the
//   library under location\pv.
// A place whose version is not a version, is 0.0.0.0 (what an uninstall leaves) or is older than
// runtime_minimum_version, whose folder is not an absolute path, or whose folder lacks the
// library is passed over for the next; the error says why each place was passed over.
[[nodiscard]] platform::PlatformResult<RuntimeClient> find_runtime_client();

}  // namespace kandrel::win32::webview2
