#pragma once
// The standard-error line of a page call whose invoke key is wrong.

#include <cstddef>
#include <string>
#include <string_view>

namespace kandrel::ipc {

// At most this many bytes of the received value are shown; a longer value is cut and the line
// says how many bytes were left out.
inline constexpr std::size_t kShownKeyBytes = 256;

// One line, ending in "\n", that reports the mismatch for `__CORVEL_INVOKE_KEY__` and shows
// the received value between double quotes. Everything but printable ASCII is escaped (\n, \r,
// \t, \", \\, \u{XXXX} for other code points, \xNN for bytes that are not UTF-8), so whatever
// the page sends stays inside this one line. The expected key is not an input and never shows.
[[nodiscard]] std::string wrong_key_line(std::string_view received);

}  // namespace kandrel::ipc
