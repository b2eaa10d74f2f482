#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "src/platform/platform_error.hpp"
#include "src/platform/services.hpp"

namespace kandrel::shell {

// The 85 characters of the Z85 alphabet (ZeroMQ RFC 32), in the standard's order.
inline constexpr std::string_view z85_alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

// Z85 encoding: every 4 bytes, read most significant first, become 5 characters. The input
// length must be a multiple of 4.
[[nodiscard]] std::expected<std::string, std::string> z85_encode(
    std::span<const std::uint8_t> bytes);

// The per-run key that every page call must carry: 20 Z85 characters.
class InvokeKey {
  public:
    static constexpr std::size_t random_bytes = 16;
    static constexpr std::size_t length = 20;

    [[nodiscard]] const std::string& text() const { return text_; }

    friend bool operator==(const InvokeKey&, const InvokeKey&) = default;

  private:
    explicit InvokeKey(std::string text) : text_{std::move(text)} {}
    friend std::expected<InvokeKey, platform::PlatformError> make_invoke_key(platform::Services&);

    std::string text_;
};

// Draws 16 bytes from the system's cryptographic random source and Z85-encodes them.
[[nodiscard]] std::expected<InvokeKey, platform::PlatformError> make_invoke_key(
    platform::Services& services);

}  // namespace kandrel::shell
