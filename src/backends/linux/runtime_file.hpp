#pragma once

#include <filesystem>
#include <string_view>

namespace kandrel::linux_platform {

// A file of the runtime folder named after `name` (every byte outside letters, digits, ".",
// "-" and "_" percent-encoded) with `extension`; a path that would not fit a socket address
// (107 bytes) is shortened to a hash of the name.
[[nodiscard]] std::filesystem::path runtime_file(const std::filesystem::path& folder,
                                                 std::string_view name, std::string_view extension);

}  // namespace kandrel::linux_platform
