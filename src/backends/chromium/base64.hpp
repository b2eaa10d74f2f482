#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kandrel::chromium {

// Standard base64 (RFC 4648 section 4, with padding), the form the DevTools protocol carries
// binary data in.
[[nodiscard]] std::string base64_encode(std::span<const std::uint8_t> bytes);

// Appends the decoded bytes; false (and `out` partly filled) when the text is not base64.
[[nodiscard]] bool base64_decode_append(std::string_view text, std::vector<std::uint8_t>& out);

}  // namespace kandrel::chromium
