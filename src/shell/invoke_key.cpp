#include "src/shell/invoke_key.hpp"

#include <array>

namespace kandrel::shell {

std::expected<std::string, std::string> z85_encode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % 4 != 0) {
        return std::unexpected(std::string{"Z85 input length must be a multiple of 4, not "} +
                               std::to_string(bytes.size()));
    }
    std::string text;
    text.reserve(bytes.size() / 4 * 5);
    for (std::size_t group = 0; group < bytes.size(); group += 4) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value = (value << 8) | bytes[group + i];
        }
        std::array<char, 5> digits{};
        for (std::size_t i = digits.size(); i-- > 0;) {
            digits[i] = z85_alphabet[value % 85];
            value /= 85;
        }
        text.append(digits.data(), digits.size());
    }
    return text;
}

std::expected<InvokeKey, platform::PlatformError> make_invoke_key(platform::Services& services) {
    std::array<std::uint8_t, InvokeKey::random_bytes> bytes{};
    if (auto drawn = services.random_bytes(bytes); !drawn) {
        return std::unexpected(drawn.error());
    }
    // 16 bytes are four whole groups, so the encoding cannot fail.
    return InvokeKey{*z85_encode(bytes)};
}

}  // namespace kandrel::shell
