#pragma once

#include <string>
#include <string_view>

#include "src/platform/path.hpp"

namespace kandrel::webview {

// A path from UTF-8 text; a plain std::string would be read in the system's code page on
// Windows. Ill-formed UTF-8 becomes U+FFFD there.
[[nodiscard]] platform::Path path_from_utf8(std::string_view utf8);

// The path's text as UTF-8; on Windows an unpaired surrogate becomes U+FFFD.
[[nodiscard]] std::string utf8_of_path(const platform::Path& path);

}  // namespace kandrel::webview
