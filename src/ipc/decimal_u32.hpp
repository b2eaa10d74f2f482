#pragma once
// The unsigned 32-bit decimal numbers of callback headers, channel ids and channel arguments.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kandrel::ipc {

// An optional "+" followed by one or more digits 0-9, at most 4294967295; nothing else (no
// blanks, no "-", not empty). Leading zeros are allowed.
[[nodiscard]] std::optional<std::uint32_t> parse_decimal_u32(std::string_view text) noexcept;

}  // namespace kandrel::ipc
