#pragma once
// Header lookups with HTTP's rules: names compare without regard to ASCII case.

#include <span>
#include <string_view>
#include <vector>

#include "src/platform/web_view.hpp"

namespace kandrel::ipc {

[[nodiscard]] bool header_name_equals(std::string_view a, std::string_view b) noexcept;

// The first header of that name, or null.
[[nodiscard]] const platform::HttpHeader* find_header(std::span<const platform::HttpHeader> headers,
                                                      std::string_view name) noexcept;

// Whether a header value can be read as text: every byte TAB or 0x20 to 0x7E.
[[nodiscard]] bool is_visible_header_value(std::string_view value) noexcept;

// Removes every header of that name, then appends one with the value.
void set_header(std::vector<platform::HttpHeader>& headers, std::string_view name,
                std::string_view value);

}  // namespace kandrel::ipc
