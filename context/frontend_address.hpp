#pragma once

#include <string_view>

namespace kandrel::context {

// "https://", the maker's web host (a build setting), then "/?app=palvery".
[[nodiscard]] std::string_view frontend_address_text();

}  // namespace kandrel::context
