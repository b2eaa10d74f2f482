/*
 * Handles header lists whose names compare without regard to ASCII case. It compares names, finds
 * the first match, checks that a value is printable text, and replaces all headers of a name with
 * one new header.
 */
#include "src/ipc/http_headers.hpp"

#include <algorithm>
#include <string>

#include "support/text/ascii_case.hpp"

namespace kandrel::ipc {

bool header_name_equals(std::string_view a, std::string_view b) noexcept {
    // The size check comes first, so std::equal cannot read past b. Only ASCII is lowered, so
    // other bytes must match exactly.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return text::ascii_lower(x) == text::ascii_lower(y);
           });
}

const platform::HttpHeader* find_header(std::span<const platform::HttpHeader> headers,
                                        std::string_view name) noexcept {
    const auto found = std::find_if(headers.begin(), headers.end(), [name](const auto& header) {
        return header_name_equals(header.name, name);
    });
    return found == headers.end() ? nullptr : &*found;
}

bool is_visible_header_value(std::string_view value) noexcept {
    return std::all_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == '\t' || (byte >= 0x20 && byte <= 0x7E);
    });
}

void set_header(std::vector<platform::HttpHeader>& headers, std::string_view name,
                std::string_view value) {
    // Erasing before the append leaves exactly one header of that name, at the end: two
    // "content-type" entries become one "Content-Type".
    std::erase_if(headers,
                  [name](const auto& header) { return header_name_equals(header.name, name); });
    headers.push_back(platform::HttpHeader{std::string(name), std::string(value)});
}

}  // namespace kandrel::ipc
