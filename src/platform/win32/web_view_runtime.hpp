#pragma once

namespace kandrel::win32 {

// Whether the WebView2 loader finds an installed runtime: WebView2Loader.dll, found at run time
// beside the executable or on the system's search path (nothing of it is linked), and its
// GetAvailableCoreWebView2BrowserVersionString, asked with no browser folder. True when the call
// succeeds; a missing loader or export counts as no runtime. The version text is freed unread.
[[nodiscard]] bool detect_web_view_runtime() noexcept;

}  // namespace kandrel::win32
