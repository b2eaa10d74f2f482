#pragma once
// Reading the registry: an open key that closes itself, and its text values.

#include <windows.h>

#include <string>
#include <utility>

#include "src/backends/win32/system/unique_handle.hpp"
#include "src/platform/platform_error.hpp"

namespace kandrel::win32 {

class RegistryKey {
  public:
    // Opens `path` under `root` for reading. `view` picks a registry view (KEY_WOW64_32KEY,
    // KEY_WOW64_64KEY) or 0 for the process's own. A missing key is an error like any other.
    [[nodiscard]] static platform::PlatformResult<RegistryKey> open(HKEY root,
                                                                    const std::wstring& path,
                                                                    REGSAM view = 0);

    // The text value `name` (REG_SZ only), up to its first NUL. A missing value, one of another
    // type or a failed read is an error.
    [[nodiscard]] platform::PlatformResult<std::wstring> text(const wchar_t* name) const;

    [[nodiscard]] HKEY get() const noexcept { return key_.get(); }

  private:
    explicit RegistryKey(UniqueRegistryKey key) noexcept : key_{std::move(key)} {}

    UniqueRegistryKey key_;
};

}  // namespace kandrel::win32
