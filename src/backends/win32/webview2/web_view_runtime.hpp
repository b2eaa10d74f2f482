#pragma once

namespace kandrel::win32 {

// Whether an installed WebView2 runtime is found. With Microsoft's loader (WebView2Loader.dll,
// found at run time beside the executable or in the system folder; nothing of it is linked): its
// GetAvailableCoreWebView2BrowserVersionString, asked with no browser folder, and true when the
// call succeeds with a version that is not empty; a loader without the export counts as no
// runtime. Without the loader: the runtime's client library, looked up as that loader looks it
// up (webview2/runtime_client_lookup.hpp). The version text is not read beyond that.
[[nodiscard]] bool detect_web_view_runtime();

}  // namespace kandrel::win32
