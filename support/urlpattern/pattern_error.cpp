/*
 * Formats pattern errors: a debug form of PatternError, and quoted text for messages, where text
 * longer than 80 bytes is cut and followed by "...".
 */
#include "support/urlpattern/pattern_error.hpp"

namespace kandrel::urlpattern {

std::string PatternError::debug() const {
    return "PatternError { message: \"" + message + "\" }";
}

std::string quoted(std::string_view text) {
    constexpr std::size_t kShown = 80;
    std::string out = "\"";
    if (text.size() <= kShown) {
        out += text;
    } else {
        std::size_t cut = kShown;
        // Moves the cut back over UTF-8 continuation bytes (10xxxxxx) so that no multi-byte code
        // point is split.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        out += text.substr(0, cut);
        out += "...";
    }
    out += "\"";
    return out;
}

}  // namespace kandrel::urlpattern
