#pragma once
// Win32 wide text is UTF-16 in wchar_t; these bridge it to the UTF-8 the shell speaks.

#include <optional>
#include <string>
#include <string_view>

namespace kandrel::win32 {

// Ill-formed UTF-8 becomes U+FFFD.
[[nodiscard]] std::wstring to_wide(std::string_view utf8);

// An unpaired surrogate becomes U+FFFD.
[[nodiscard]] std::string to_utf8(std::wstring_view wide);

// Nothing when the text holds an unpaired surrogate (text that is not valid Unicode).
[[nodiscard]] std::optional<std::string> to_utf8_strict(std::wstring_view wide);

}  // namespace kandrel::win32
