#pragma once

#include <expected>
#include <string>

namespace kandrel::platform {

// A failure reported by the system or the web engine, as the text the shell passes on.
struct PlatformError {
    std::string message;
};

template <class T>
using PlatformResult = std::expected<T, PlatformError>;

}  // namespace kandrel::platform
