#pragma once
// The texts of a custom-scheme answer as the runtime takes them: the reason phrase of its status
// and its headers as one block.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/web_view.hpp"

namespace kandrel::win32::webview2 {

// The standard reason phrase of `status` ("OK", "Method Not Allowed", ...); for a status without
// one, the name of its class ("Successful", "Client Error", ...), and "Unknown" outside 100 to
// 599. Never empty: the runtime makes no response without a reason phrase.
[[nodiscard]] std::string_view reason_phrase(std::uint16_t status) noexcept;

// "Name: value" lines joined by CR LF, in the given order. A header whose name is empty or whose
// name or value holds a CR or LF is left out: it would break the block into other headers.
[[nodiscard]] std::string header_block(const std::vector<platform::HttpHeader>& headers);

}  // namespace kandrel::win32::webview2
