/*
 * Creates or opens a named mutex, asking to own it, and wraps the handle in an object that
 * releases it when destroyed.
 */
#include "src/backends/win32/system/named_mutex.hpp"

#include <windows.h>

#include <utility>

#include "src/backends/win32/system/unique_handle.hpp"
#include "src/backends/win32/system/wide_text.hpp"
#include "src/backends/win32/system/win32_error.hpp"

namespace kandrel::win32 {

namespace {

class Win32NamedMutex final : public platform::NamedMutex {
  public:
    explicit Win32NamedMutex(UniqueHandle handle) : handle_{std::move(handle)} {}
    // Released first (which fails harmlessly when this process never owned it), then closed.
    ~Win32NamedMutex() override { ReleaseMutex(handle_.get()); }

  private:
    UniqueHandle handle_;
};

}  // namespace

platform::PlatformResult<platform::NamedMutexCreation> create_named_mutex(std::string_view name) {
    const std::wstring wide = to_wide(name);
    UniqueHandle handle{CreateMutexW(nullptr, TRUE, wide.c_str())};
    // This is read straight after CreateMutexW, before any other call can overwrite it. On success
    // it is ERROR_ALREADY_EXISTS when an existing mutex was opened.
    const DWORD status = GetLastError();
    if (!handle) {
        return std::unexpected(error_from_code(status));
    }
    return platform::NamedMutexCreation{std::make_unique<Win32NamedMutex>(std::move(handle)),
                                        status == ERROR_ALREADY_EXISTS};
}

}  // namespace kandrel::win32
