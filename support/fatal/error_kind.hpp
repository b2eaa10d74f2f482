#pragma once

#include <cstdint>
#include <string_view>

namespace kandrel::fatal {

// What kind of failure a system error code stands for, the same set on both systems.
enum class ErrorKind {
    NotFound,
    PermissionDenied,
    ConnectionRefused,
    ConnectionReset,
    ConnectionAborted,
    NotConnected,
    AddrInUse,
    AddrNotAvailable,
    NetworkDown,
    NetworkUnreachable,
    HostUnreachable,
    BrokenPipe,
    AlreadyExists,
    WouldBlock,
    NotADirectory,
    IsADirectory,
    DirectoryNotEmpty,
    ReadOnlyFilesystem,
    InvalidInput,
    InvalidFilename,
    TimedOut,
    StorageFull,
    FileTooLarge,
    ResourceBusy,
    Deadlock,
    CrossesDevices,
    TooManyLinks,
    ArgumentListTooLong,
    Interrupted,
    Unsupported,
    OutOfMemory,
    InProgress,
    Other,
};

// The kind's name as debug descriptions show it ("WouldBlock").
[[nodiscard]] std::string_view error_kind_name(ErrorKind kind) noexcept;

// The kind of a Win32 error code (GetLastError, or a Winsock code). Portable: the codes are
// plain numbers, so this mapping is checked on every build.
[[nodiscard]] ErrorKind error_kind_from_windows_code(std::uint32_t code) noexcept;

#if !defined(_WIN32)
// The kind of an errno value.
[[nodiscard]] ErrorKind error_kind_from_errno(int code) noexcept;
#endif

}  // namespace kandrel::fatal
