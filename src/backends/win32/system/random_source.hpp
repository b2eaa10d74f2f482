#pragma once

#include <cstdint>
#include <span>

#include "src/backends/win32/system/unique_handle.hpp"
#include "src/platform/platform_error.hpp"

namespace kandrel::win32 {

// The system's cryptographic random source: ProcessPrng of bcryptprimitives where the system
// has it (Windows 10 and later), else BCryptGenRandom with the system-preferred generator
// (Wine, for one, lacks the former).
class RandomSource {
  public:
    RandomSource();

    platform::PlatformResult<void> fill(std::span<std::uint8_t> out) const;
    // Whether ProcessPrng serves the requests.
    [[nodiscard]] bool uses_process_prng() const noexcept { return process_prng_ != nullptr; }

  private:
    using ProcessPrngFn = int __stdcall(unsigned char*, std::size_t);
    UniqueModule primitives_;
    ProcessPrngFn* process_prng_{nullptr};
};

}  // namespace kandrel::win32
