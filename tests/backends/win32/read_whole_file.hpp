#pragma once
// A whole file read into memory, for the Win32 tests and their stand-in runtime (a DLL of its
// own, hence header-only). The file may still be open for writing elsewhere (a journal).

#include <windows.h>

#include <optional>
#include <string>

#include "src/backends/win32/system/unique_handle.hpp"

namespace kandrel::win32::testing {

// Nothing when the file cannot be opened.
[[nodiscard]] inline std::optional<std::string> read_whole_file(const wchar_t* path) {
    const HANDLE opened = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    const UniqueHandle file{opened};
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
        text.append(buffer, got);
    }
    return text;
}

}  // namespace kandrel::win32::testing
