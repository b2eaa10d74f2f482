#pragma once
// A request of the page as the runtime delivers it, read into the shell's HttpRequest.

// clang-format off
#include <windows.h>
#include <objidl.h>
// clang-format on

#include <cstdint>
#include <vector>

#include "src/backends/win32/webview2/webview2_interfaces.hpp"
#include "src/platform/platform_error.hpp"
#include "src/platform/web_view.hpp"

namespace kandrel::win32::webview2 {

// Everything left in `stream`, read to its end; empty for no stream.
[[nodiscard]] platform::PlatformResult<std::vector<std::uint8_t>> read_whole_stream(
    IStream* stream);

// The method, the full address, every header in the runtime's order (Origin among them) and
// the whole body.
[[nodiscard]] platform::PlatformResult<platform::HttpRequest> read_web_resource_request(
    ICoreWebView2WebResourceRequest& request);

}  // namespace kandrel::win32::webview2
