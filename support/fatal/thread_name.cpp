#include "support/fatal/thread_name.hpp"

#include <optional>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#include <unistd.h>
#endif

namespace kandrel::fatal {

namespace {

// Each thread's own entry of the name registry; nothing is shared between threads.
thread_local std::optional<std::string> recorded_name;

#if defined(_WIN32)
std::wstring to_utf16(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const auto length = static_cast<int>(text.size());
    const int wide_length = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    if (wide_length <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), wide_length);
    return wide;
}
#endif

}  // namespace

void set_current_thread_name(std::string_view name) {
    recorded_name.emplace(name);
}

std::string_view current_thread_name() noexcept {
    if (recorded_name.has_value()) {
        return *recorded_name;
    }
    return unnamed_thread_name;
}

void describe_current_thread(std::string_view name) noexcept {
#if defined(_WIN32)
    // Looked up at run time: older systems and Wine may not have it.
    using SetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) {
        return;
    }
    FARPROC found = GetProcAddress(kernel, "SetThreadDescription");
    if (found == nullptr) {
        return;
    }
    // The detour through void(*)() is the sanctioned way to change a function pointer's type.
    auto* set_description =
        reinterpret_cast<SetThreadDescriptionFn>(reinterpret_cast<void (*)()>(found));
    const std::wstring wide = to_utf16(name);
    set_description(GetCurrentThread(), wide.c_str());
#else
    if (gettid() == getpid()) {
        return;
    }
    // The system keeps 15 bytes and a NUL; cut at a UTF-8 character boundary.
    constexpr std::size_t kept = 15;
    std::size_t length = name.size() < kept ? name.size() : kept;
    if (length < name.size()) {
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0U) == 0x80U) {
            --length;
        }
    }
    char buffer[kept + 1] = {};
    name.copy(buffer, length);
    pthread_setname_np(pthread_self(), buffer);
#endif
}

}  // namespace kandrel::fatal
