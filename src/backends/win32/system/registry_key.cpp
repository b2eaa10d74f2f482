/*
 * Opens registry keys for reading and reads their string values. open adds KEY_READ to the chosen
 * view. text measures the value, reads it into a buffer one character longer than reported, and
 * retries when the value grows in between.
 */
#include "src/backends/win32/system/registry_key.hpp"

#include <utility>

#include "src/backends/win32/system/win32_error.hpp"

namespace kandrel::win32 {

platform::PlatformResult<RegistryKey> RegistryKey::open(HKEY root, const std::wstring& path,
                                                        REGSAM view) {
    HKEY opened = nullptr;
    const LSTATUS status = RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, &opened);
    if (status != ERROR_SUCCESS) {
        return std::unexpected(error_from_code(static_cast<DWORD>(status)));
    }
    return RegistryKey{UniqueRegistryKey{opened}};
}

platform::PlatformResult<std::wstring> RegistryKey::text(const wchar_t* name) const {
    // The value may change between asking for its size and reading it; a few tries catch that.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD bytes = 0;
        LSTATUS status =
            RegGetValueW(key_.get(), nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
        if (status != ERROR_SUCCESS) {
            return std::unexpected(error_from_code(static_cast<DWORD>(status)));
        }
        // RegGetValueW terminates what it reads, within the size it reports.
        std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        status =
            RegGetValueW(key_.get(), nullptr, name, RRF_RT_REG_SZ, nullptr, value.data(), &bytes);
        // The value grew since it was measured, so it is measured again.
        if (status == ERROR_MORE_DATA) {
            continue;
        }
        if (status != ERROR_SUCCESS) {
            return std::unexpected(error_from_code(static_cast<DWORD>(status)));
        }
        if (const std::size_t end = value.find(L'\0'); end != std::wstring::npos) {
            // The buffer may be longer than the text, so it is cut at the first NUL.
            value.resize(end);
        }
        return value;
    }
    // Four reads in a row found the value larger than measured.
    return std::unexpected(error_from_code(ERROR_MORE_DATA));
}

}  // namespace kandrel::win32
