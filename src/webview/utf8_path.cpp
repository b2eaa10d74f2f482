#include "src/webview/utf8_path.hpp"

#include <string>

namespace kandrel::webview {

std::filesystem::path path_from_utf8(std::string_view utf8) {
    std::u8string text;
    text.reserve(utf8.size());
    for (const char byte : utf8) {
        text.push_back(static_cast<char8_t>(byte));
    }
    return std::filesystem::path{text};
}

}  // namespace kandrel::webview
