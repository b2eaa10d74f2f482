/*
 * Fills buffers with cryptographic random bytes. The constructor looks up ProcessPrng once. fill
 * uses it when found; otherwise it calls BCryptGenRandom in pieces and turns a failing status into
 * an error text.
 */
#include "src/backends/win32/system/random_source.hpp"

// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <algorithm>
#include <string>

#include "src/backends/win32/system/module_function.hpp"

namespace kandrel::win32 {

RandomSource::RandomSource()
    : primitives_{LoadLibraryExW(L"bcryptprimitives.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)} {
    process_prng_ = module_function<ProcessPrngFn>(primitives_.get(), "ProcessPrng");
}

platform::PlatformResult<void> RandomSource::fill(std::span<std::uint8_t> out) const {
    if (process_prng_ != nullptr) {
        // Documented never to fail.
        process_prng_(out.data(), out.size());
        return {};
    }
    while (!out.empty()) {
        // Each call asks for at most 0x7FFFFFFF bytes so the length fits the ULONG parameter: 5
        // GiB takes three calls, of 2147483647, 2147483647 and 1073741826 bytes.
        const std::size_t chunk = std::min<std::size_t>(out.size(), 0x7FFFFFFF);
        const NTSTATUS status = BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(chunk),
                                                BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (status < 0) {
            constexpr std::string_view digits = "0123456789ABCDEF";
            std::string text = "the system's random source failed (status 0x";
            const auto bits = static_cast<std::uint32_t>(status);
            // Writes eight hex digits, most significant first: bits 0x8000000A give "8000000A".
            for (int shift = 28; shift >= 0; shift -= 4) {
                text += digits[(bits >> shift) & 0xFU];
            }
            return std::unexpected(platform::PlatformError{text + ")"});
        }
        out = out.subspan(chunk);
    }
    return {};
}

}  // namespace kandrel::win32
