#pragma once

#include <cstdint>
#include <string>

#include "support/fatal/error_kind.hpp"

namespace kandrel::fatal {

// A failure reported by the system: its numeric code (errno on Linux, the Win32 error code on
// Windows), the kind mapped from it and the system's own message text.
struct SystemError {
    std::int32_t code{0};
    ErrorKind kind{ErrorKind::Other};
    std::string message;

    // The error for `code` of this system, with the kind and the system's message text
    // (strerror_r; FormatMessageW without its trailing line end).
    [[nodiscard]] static SystemError from_code(std::int32_t code);

    // The calling thread's last system error (errno; GetLastError), read before anything else.
    [[nodiscard]] static SystemError last();

    // `Os { code: 11, kind: WouldBlock, message: "Resource temporarily unavailable" }`; the
    // message is quoted, with quotes, backslashes and control characters escaped.
    [[nodiscard]] std::string debug() const;

    // `Resource temporarily unavailable (os error 11)`.
    [[nodiscard]] std::string display() const;

    friend bool operator==(const SystemError&, const SystemError&) = default;
};

}  // namespace kandrel::fatal
