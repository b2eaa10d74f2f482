#pragma once
// The answers to requests for the application's own content addresses (corvel.localhost).

#include <string_view>

#include "context/embedded_asset_table.hpp"
#include "src/platform/web_view.hpp"

namespace kandrel::ipc {

// The built-in file at the address's path (percent-decoded, without its leading "/"; the bare
// address names "index.html"), status 200 with a Content-Type for its file name; without such
// a file, or without a table, 404 with Content-Type "text/plain" and the body "not found". Both
// carry the CORS headers of the custom scheme's replies. The method does not matter.
[[nodiscard]] platform::HttpResponse app_content_response(const context::Assets* assets,
                                                          std::string_view address);

}  // namespace kandrel::ipc
