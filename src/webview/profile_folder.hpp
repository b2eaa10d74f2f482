#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "context/window/window_definition.hpp"
#include "src/platform/path.hpp"
#include "src/platform/services.hpp"

namespace kandrel::webview {

// The web view's browser profile folder, created with its missing parents when it cannot be
// examined. An absolute `dataDirectory` is taken as it is, a relative one lies in
// <local application data>/<label>; without one the folder is
// <local application data>/<identifier>. None when the known folder is not available: the
// engine's own default then applies. The error is the file system's text of a failed creation,
// or, when something other than a folder is at the path (a file, a link to a file or to
// nothing), a text that names the path.
[[nodiscard]] std::expected<std::optional<platform::Path>, std::string> resolve_profile_folder(
    const window::WindowDefinition& definition, std::string_view identifier,
    platform::Services& services);

}  // namespace kandrel::webview
