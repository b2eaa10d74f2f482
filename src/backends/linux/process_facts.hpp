#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "src/platform/platform_error.hpp"

namespace kandrel::linux_platform {

// Fills `out` from the kernel's random source (getrandom), however many calls it takes.
[[nodiscard]] platform::PlatformResult<void> fill_random(std::span<std::uint8_t> out);

// The process's current directory.
[[nodiscard]] platform::PlatformResult<std::string> current_folder();

// The process's arguments as the kernel keeps them, the program's own path first.
[[nodiscard]] std::vector<std::string> process_arguments();

// The variable's value when it is set and valid UTF-8.
[[nodiscard]] std::optional<std::string> text_variable(const std::string& name);

// The user's home folder from the password database; nothing when it has none.
[[nodiscard]] std::optional<std::string> home_from_password_database();

}  // namespace kandrel::linux_platform
