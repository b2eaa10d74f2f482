#include "src/ipc/wrong_key_line.hpp"

#include <cstdio>

#include "src/page_scripts/ipc_names.hpp"
#include "support/text/utf8.hpp"

namespace kandrel::ipc {
namespace {

void append_hex(std::string& out, std::uint32_t value, int min_digits) {
    char buffer[16];
    const int n = std::snprintf(buffer, sizeof buffer, "%0*X", min_digits, value);
    out.append(buffer, static_cast<std::size_t>(n));
}

void append_escaped(std::string& out, std::string_view bytes) {
    while (!bytes.empty()) {
        const text::DecodedCodePoint decoded = text::decode_code_point(bytes);
        const char32_t c = decoded.value;
        if (!decoded.valid) {
            for (std::size_t i = 0; i < decoded.length; ++i) {
                out += "\\x";
                append_hex(out, static_cast<unsigned char>(bytes[i]), 2);
            }
        } else if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c >= 0x20 && c <= 0x7E) {
            out.push_back(static_cast<char>(c));
        } else {
            out += "\\u{";
            append_hex(out, static_cast<std::uint32_t>(c), 4);
            out += "}";
        }
        bytes.remove_prefix(decoded.length);
    }
}

}  // namespace

std::string wrong_key_line(std::string_view received) {
    std::string line = "page call dropped: the ";
    line += kInvokeKeyMember;
    line += " it carries does not match this run's invoke key; received \"";
    const std::string_view shown = received.substr(0, kShownKeyBytes);
    append_escaped(line, shown);
    line.push_back('"');
    if (shown.size() < received.size()) {
        line += " (cut; " + std::to_string(received.size() - shown.size()) + " more bytes)";
    }
    line.push_back('\n');
    return line;
}

}  // namespace kandrel::ipc
