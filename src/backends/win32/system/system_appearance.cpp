/*
 * Reads the user's light or dark choice for applications from the registry, and asks ntdll's
 * RtlGetVersion for the system version, which the compatibility shims do not alter.
 */
#include "src/backends/win32/system/system_appearance.hpp"

#include <windows.h>

#include "src/backends/win32/system/module_function.hpp"

namespace kandrel::win32 {

window::Theme system_app_theme() noexcept {
    // Starts as light, so a failed read or missing value gives the light theme.
    DWORD light = 1;
    DWORD size = sizeof light;
    const LSTATUS read = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    if (read != ERROR_SUCCESS) {
        return window::Theme::Light;
    }
    return light == 0 ? window::Theme::Dark : window::Theme::Light;
}

bool is_windows_7() noexcept {
    using RtlGetVersionFn = LONG WINAPI(OSVERSIONINFOW*);
    auto* get_version = loaded_module_function<RtlGetVersionFn>(L"ntdll.dll", "RtlGetVersion");
    if (get_version == nullptr) {
        return false;
    }
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    // A non-zero status means the call failed, reported as not Windows 7.
    if (get_version(&version) != 0) {
        return false;
    }
    return version.dwMajorVersion == 6 && version.dwMinorVersion == 1;
}

}  // namespace kandrel::win32
