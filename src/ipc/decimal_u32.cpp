/*
 * Parses the decimal numbers of headers and ids into 32-bit values, refusing any text that is not
 * digits.
 */
#include "src/ipc/decimal_u32.hpp"

#include <limits>

namespace kandrel::ipc {

std::optional<std::uint32_t> parse_decimal_u32(std::string_view text) noexcept {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // The value is checked after each digit in 64 bits, so it cannot wrap. At most it reaches
        // 4294967295 * 10 + 9 before the check.
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace kandrel::ipc
