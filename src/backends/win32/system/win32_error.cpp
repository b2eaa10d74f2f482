/*
 * Turns Win32 error codes and HRESULTs into platform errors whose text always comes from
 * fatal::SystemError's display, so each path gives the same format.
 */
#include "src/backends/win32/system/win32_error.hpp"

#include <cstdint>

#include "support/fatal/system_error.hpp"

namespace kandrel::win32 {

platform::PlatformError last_error() {
    return platform::PlatformError{fatal::SystemError::last().display()};
}

platform::PlatformError error_from_code(DWORD code) {
    return platform::PlatformError{
        fatal::SystemError::from_code(static_cast<std::int32_t>(code)).display()};
}

platform::PlatformError error_from_hresult(HRESULT result) {
    const auto bits = static_cast<std::uint32_t>(result);
    constexpr std::uint32_t facility_win32 = 7;
    // Bits 16 to 28 hold the facility, and for facility 7 the low 16 bits are the Win32 code:
    // 0x80070005 gives code 5.
    if (((bits >> 16) & 0x1FFFU) == facility_win32) {
        return error_from_code(bits & 0xFFFFU);
    }
    return platform::PlatformError{
        fatal::SystemError::from_code(static_cast<std::int32_t>(result)).display()};
}

platform::PlatformResult<void> check_hresult(HRESULT result) {
    if (FAILED(result)) {
        return std::unexpected(error_from_hresult(result));
    }
    return {};
}

}  // namespace kandrel::win32
