#pragma once
// The command string carried in the path of a custom-scheme request.

#include <string>
#include <string_view>

namespace kandrel::ipc {

// The path of a request address as sent, without query or fragment: "/a%7Cb" for
// "http://ipc.localhost/a%7Cb?x". The address may also be the path alone ("/a?x"). An address
// without a path gives "".
[[nodiscard]] std::string_view request_path(std::string_view address) noexcept;

// The path without its first character ("/"), percent-decoded (a "%" not followed by two
// hexadecimal digits stays as it is), then read as UTF-8 with every ill-formed subpart
// replaced by U+FFFD.
[[nodiscard]] std::string command_from_request_address(std::string_view address);

}  // namespace kandrel::ipc
