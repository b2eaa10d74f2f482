#pragma once
// Functions looked up at run time, for system calls that older systems or Wine may lack.

#include <windows.h>

namespace kandrel::win32 {

// The exported function `name` of `module` as a `Fn*`; null when the module or the export is
// missing.
template <class Fn>
[[nodiscard]] Fn* module_function(HMODULE module, const char* name) noexcept {
    if (module == nullptr) {
        return nullptr;
    }
    FARPROC found = GetProcAddress(module, name);
    // The detour through void(*)() is the sanctioned way to change a function pointer's type.
    return reinterpret_cast<Fn*>(reinterpret_cast<void (*)()>(found));
}

// The same from a module the process has already loaded (user32, kernel32).
template <class Fn>
[[nodiscard]] Fn* loaded_module_function(const wchar_t* module, const char* name) noexcept {
    return module_function<Fn>(GetModuleHandleW(module), name);
}

}  // namespace kandrel::win32
