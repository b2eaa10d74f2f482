#pragma once

#include <cstdint>
#include <source_location>
#include <string_view>

namespace kandrel::fatal {

// Where a fatal error was raised, as the report shows it: "file:line:column". The file text is
// the caller's, kept byte for byte (a Windows-style "src\main" stays as it is).
struct SourceLocation {
    std::string_view file;
    std::uint32_t line{0};
    std::uint32_t column{0};

    // The caller's own position in this program's sources.
    [[nodiscard]] static constexpr SourceLocation current(
        std::source_location where = std::source_location::current()) noexcept {
        return SourceLocation{where.file_name(), where.line(), where.column()};
    }
};

}  // namespace kandrel::fatal
