// UTS #46 ToASCII on its own, without the URL Standard's checks around it. Private to the
// library; domain_to_ascii() skips it for ASCII domains when not strict.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "support/url/url.hpp"

namespace kandrel::url::detail {

// Processing and ToASCII with the URL Standard's options; failure carries the first error.
std::expected<std::string, ParseError> uts46_to_ascii(std::string_view domain, bool be_strict);

}  // namespace kandrel::url::detail
