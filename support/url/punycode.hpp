// Punycode (RFC 3492) for IDNA labels, without the "xn--" prefix.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "support/url/url.hpp"

namespace kandrel::url {

std::expected<std::u32string, ParseError> punycode_decode(std::string_view input);
std::expected<std::string, ParseError> punycode_encode(std::u32string_view input);

}  // namespace kandrel::url
