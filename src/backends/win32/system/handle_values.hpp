#pragma once
// The system's special handle and resource values, spelled without the C casts of its macros.

#include <windows.h>

#include <cstdint>

namespace kandrel::win32 {

// Parent of a message-only window (HWND_MESSAGE).
inline HWND message_only_parent() noexcept {
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(-3));
}

// Top of the z-order for SetWindowPos (HWND_TOP).
inline HWND top_of_z_order() noexcept {
    return nullptr;
}

// A resource named by number (MAKEINTRESOURCEW).
inline const wchar_t* int_resource(std::uint16_t id) noexcept {
    return reinterpret_cast<const wchar_t*>(static_cast<std::uintptr_t>(id));
}

// The module this code is linked into: the executable.
inline HINSTANCE this_module() noexcept {
    return GetModuleHandleW(nullptr);
}

// The low and high 16 bits of a message parameter.
inline std::uint16_t low_word(std::uintptr_t value) noexcept {
    return static_cast<std::uint16_t>(value & 0xFFFFU);
}
inline std::uint16_t high_word(std::uintptr_t value) noexcept {
    return static_cast<std::uint16_t>((value >> 16) & 0xFFFFU);
}

}  // namespace kandrel::win32
