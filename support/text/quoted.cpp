/*
 * Writes text between double quotes with escapes, in one of two styles. append_quoted walks the
 * input byte by byte. The five escapes both styles share are handled in its switch, and other
 * bytes go to append_json_byte or append_debug_byte by style. In the JSON style, a byte from 0x80
 * up hands its whole UTF-8 sequence to append_code_point_lossy. quote runs append_quoted into a
 * new string.
 */
#include "support/text/quoted.hpp"

#include "support/text/utf8.hpp"

namespace kandrel::text {

namespace {

constexpr std::string_view kLowerHexDigits = "0123456789abcdef";

// A byte below 0x80 other than the five escapes both forms share.
void append_debug_byte(std::string& out, unsigned char byte) {
    if (byte == 0) {
        out += "\\0";
    } else if (byte < 0x20 || byte == 0x7F) {
        out += "\\u{";
        if (byte >= 0x10) {
            out += kLowerHexDigits[byte >> 4U];
        }
        out += kLowerHexDigits[byte & 0x0FU];
        out += '}';
    } else {
        out += static_cast<char>(byte);
    }
}

void append_json_byte(std::string& out, unsigned char byte) {
    if (byte == '\b') {
        out += "\\b";
    } else if (byte == '\f') {
        out += "\\f";
    } else if (byte < 0x20) {
        out += "\\u00";
        out += kLowerHexDigits[byte >> 4U];
        out += kLowerHexDigits[byte & 0x0FU];
    } else {
        out += static_cast<char>(byte);
    }
}

}  // namespace

void append_quoted(std::string& out, std::string_view text, QuoteStyle style) {
    out += '"';
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.front());
        if (byte >= 0x80 && style == QuoteStyle::json) {
            // append_code_point_lossy removes the bytes it consumed from text itself, which is why
            // the loop continues before remove_prefix.
            append_code_point_lossy(out, text);
            continue;
        }
        text.remove_prefix(1);
        switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (style == QuoteStyle::json) {
                    append_json_byte(out, byte);
                } else {
                    append_debug_byte(out, byte);
                }
        }
    }
    out += '"';
}

std::string quote(std::string_view text, QuoteStyle style) {
    std::string out;
    // Room for the text and the two quotation marks; escapes can grow it further.
    out.reserve(text.size() + 2);
    append_quoted(out, text, style);
    return out;
}

}  // namespace kandrel::text
