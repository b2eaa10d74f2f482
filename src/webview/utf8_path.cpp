#include "src/webview/utf8_path.hpp"

#include <string>

#ifdef _WIN32
#include "support/text/utf16.hpp"
#endif

namespace kandrel::webview {

platform::Path path_from_utf8(std::string_view utf8) {
#ifdef _WIN32
    // Converted here rather than by the path itself, whose conversion brings the C++ runtime's
    // whole locale machinery into the program; ill-formed text becomes U+FFFD.
    const std::u16string wide = text::utf8_to_utf16(utf8);
    return platform::Path{std::wstring{wide.begin(), wide.end()}};
#else
    std::u8string text;
    text.reserve(utf8.size());
    for (const char byte : utf8) {
        text.push_back(static_cast<char8_t>(byte));
    }
    return platform::Path{text};
#endif
}

std::string utf8_of_path(const platform::Path& path) {
#ifdef _WIN32
    const std::u16string utf16(path.native().begin(), path.native().end());
    return text::utf16_to_utf8(utf16);
#else
    return path.string();
#endif
}

}  // namespace kandrel::webview
