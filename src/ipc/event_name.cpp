/*
 * Checks event names one UTF-8 code point at a time. ASCII letters and digits are tested directly,
 * and other code points are looked up in a sorted range table.
 */
#include "src/ipc/event_name.hpp"

#include <algorithm>

#include "src/ipc/alphanumeric_table.hpp"
#include "support/text/utf8.hpp"

namespace kandrel::ipc {
namespace {

bool is_alphanumeric(char32_t c) noexcept {
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }
    const auto* end = tables::kAlphanumeric + tables::kAlphanumericSize;
    // upper_bound finds the first range that starts after c. Only the range before it can hold c,
    // so c matches when it is not past that range's hi.
    const auto* range = std::upper_bound(tables::kAlphanumeric, end, c,
                                         [](char32_t v, const auto& r) { return v < r.lo; });
    return range != tables::kAlphanumeric && c <= (range - 1)->hi;
}

}  // namespace

bool is_valid_event_name(std::string_view name) noexcept {
    while (!name.empty()) {
        const text::DecodedCodePoint decoded = text::decode_code_point(name);
        const char32_t c = decoded.value;
        // An invalid UTF-8 sequence fails the whole name.
        if (!decoded.valid ||
            !(is_alphanumeric(c) || c == '-' || c == '/' || c == ':' || c == '_')) {
            return false;
        }
        name.remove_prefix(decoded.length);
    }
    return true;
}

std::expected<void, std::string> check_event_name(std::string_view name) {
    if (!is_valid_event_name(name)) {
        return std::unexpected(std::string(
            "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."));
    }
    return {};
}

}  // namespace kandrel::ipc
