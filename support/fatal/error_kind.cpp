/*
 * Translates system error numbers into the portable ErrorKind set and gives each kind a printable
 * name. Two separate tables feed the same enum. One is keyed by Win32 and Winsock numbers and is
 * compiled on every system, because it only compares plain integers. The other is keyed by errno
 * macros and is compiled only off Windows, because those values come from the C library. Both are
 * plain switches with no state, and any unlisted number ends in Other, so every code gets exactly
 * one kind while many codes share a kind.
 */
#include "support/fatal/error_kind.hpp"

#if !defined(_WIN32)
#include <cerrno>
#endif

namespace kandrel::fatal {

// Returns string literals, so the view stays valid for the whole program. Each text spells its
// enumerator exactly, e.g. ErrorKind::StorageFull gives "StorageFull".
std::string_view error_kind_name(ErrorKind kind) noexcept {
    // Lists all 33 enumerators with no default label, so only a value outside the enumeration gets
    // past the switch.
    switch (kind) {
        case ErrorKind::NotFound:
            return "NotFound";
        case ErrorKind::PermissionDenied:
            return "PermissionDenied";
        case ErrorKind::ConnectionRefused:
            return "ConnectionRefused";
        case ErrorKind::ConnectionReset:
            return "ConnectionReset";
        case ErrorKind::ConnectionAborted:
            return "ConnectionAborted";
        case ErrorKind::NotConnected:
            return "NotConnected";
        case ErrorKind::AddrInUse:
            return "AddrInUse";
        case ErrorKind::AddrNotAvailable:
            return "AddrNotAvailable";
        case ErrorKind::NetworkDown:
            return "NetworkDown";
        case ErrorKind::NetworkUnreachable:
            return "NetworkUnreachable";
        case ErrorKind::HostUnreachable:
            return "HostUnreachable";
        case ErrorKind::BrokenPipe:
            return "BrokenPipe";
        case ErrorKind::AlreadyExists:
            return "AlreadyExists";
        case ErrorKind::WouldBlock:
            return "WouldBlock";
        case ErrorKind::NotADirectory:
            return "NotADirectory";
        case ErrorKind::IsADirectory:
            return "IsADirectory";
        case ErrorKind::DirectoryNotEmpty:
            return "DirectoryNotEmpty";
        case ErrorKind::ReadOnlyFilesystem:
            return "ReadOnlyFilesystem";
        case ErrorKind::InvalidInput:
            return "InvalidInput";
        case ErrorKind::InvalidFilename:
            return "InvalidFilename";
        case ErrorKind::TimedOut:
            return "TimedOut";
        case ErrorKind::StorageFull:
            return "StorageFull";
        case ErrorKind::FileTooLarge:
            return "FileTooLarge";
        case ErrorKind::ResourceBusy:
            return "ResourceBusy";
        case ErrorKind::Deadlock:
            return "Deadlock";
        case ErrorKind::CrossesDevices:
            return "CrossesDevices";
        case ErrorKind::TooManyLinks:
            return "TooManyLinks";
        case ErrorKind::ArgumentListTooLong:
            return "ArgumentListTooLong";
        case ErrorKind::Interrupted:
            return "Interrupted";
        case ErrorKind::Unsupported:
            return "Unsupported";
        case ErrorKind::OutOfMemory:
            return "OutOfMemory";
        case ErrorKind::InProgress:
            return "InProgress";
        case ErrorKind::Other:
            return "Other";
    }
    // Reached only by an integer cast to ErrorKind that matches no enumerator; it is reported as
    // Other rather than leaving the function without a result.
    return "Other";
}

// Several numbers collapse onto one kind, with a Win32 code and its Winsock twin side by side,
// e.g. 1225 and 10061 both give ConnectionRefused. This table never yields IsADirectory or
// ArgumentListTooLong.
ErrorKind error_kind_from_windows_code(std::uint32_t code) noexcept {
    // Win32 and Winsock error numbers, as the system documents them.
    switch (code) {
        // Missing DLLs and missing exported procedures count as NotFound, alongside missing files
        // and paths.
        case 2:    // ERROR_FILE_NOT_FOUND
        case 3:    // ERROR_PATH_NOT_FOUND
        case 15:   // ERROR_INVALID_DRIVE
        case 53:   // ERROR_BAD_NETPATH
        case 126:  // ERROR_MOD_NOT_FOUND
        case 127:  // ERROR_PROC_NOT_FOUND
            return ErrorKind::NotFound;
        // Privilege errors and Winsock access refusals share the kind of a plain access denial.
        case 5:      // ERROR_ACCESS_DENIED
        case 1314:   // ERROR_PRIVILEGE_NOT_HELD
        case 10013:  // WSAEACCES
            return ErrorKind::PermissionDenied;
        case 8:     // ERROR_NOT_ENOUGH_MEMORY
        case 14:    // ERROR_OUTOFMEMORY
        case 1455:  // ERROR_COMMITMENT_LIMIT
            return ErrorKind::OutOfMemory;
        case 17:  // ERROR_NOT_SAME_DEVICE
            return ErrorKind::CrossesDevices;
        case 19:  // ERROR_WRITE_PROTECT
            return ErrorKind::ReadOnlyFilesystem;
        // Sharing and lock violations on an open file are ResourceBusy, the same kind that EBUSY
        // and ETXTBSY give on the errno side.
        case 32:   // ERROR_SHARING_VIOLATION
        case 33:   // ERROR_LOCK_VIOLATION
        case 170:  // ERROR_BUSY
            return ErrorKind::ResourceBusy;
        case 39:   // ERROR_HANDLE_DISK_FULL
        case 112:  // ERROR_DISK_FULL
            return ErrorKind::StorageFull;
        case 50:     // ERROR_NOT_SUPPORTED
        case 120:    // ERROR_CALL_NOT_IMPLEMENTED
        case 10045:  // WSAEOPNOTSUPP
            return ErrorKind::Unsupported;
        case 80:   // ERROR_FILE_EXISTS
        case 183:  // ERROR_ALREADY_EXISTS
            return ErrorKind::AlreadyExists;
        case 87:     // ERROR_INVALID_PARAMETER
        case 131:    // ERROR_NEGATIVE_SEEK
        case 160:    // ERROR_BAD_ARGUMENTS
        case 1004:   // ERROR_INVALID_FLAGS
        case 10022:  // WSAEINVAL
            return ErrorKind::InvalidInput;
        // A pipe being closed (232) and an unconnected pipe (233) are treated like a broken one.
        case 109:  // ERROR_BROKEN_PIPE
        case 232:  // ERROR_NO_DATA
        case 233:  // ERROR_PIPE_NOT_CONNECTED
            return ErrorKind::BrokenPipe;
        // Semaphore, wait and socket timeouts all end in TimedOut.
        case 121:    // ERROR_SEM_TIMEOUT
        case 258:    // WAIT_TIMEOUT
        case 1460:   // ERROR_TIMEOUT
        case 10060:  // WSAETIMEDOUT
            return ErrorKind::TimedOut;
        // Malformed names and over-long names share InvalidFilename, the kind ENAMETOOLONG gets on
        // the errno side.
        case 123:    // ERROR_INVALID_NAME
        case 161:    // ERROR_BAD_PATHNAME
        case 206:    // ERROR_FILENAME_EXCED_RANGE
        case 10063:  // WSAENAMETOOLONG
            return ErrorKind::InvalidFilename;
        case 145:  // ERROR_DIR_NOT_EMPTY
            return ErrorKind::DirectoryNotEmpty;
        case 223:  // ERROR_FILE_TOO_LARGE
            return ErrorKind::FileTooLarge;
        case 267:  // ERROR_DIRECTORY
            return ErrorKind::NotADirectory;
        // Pending overlapped I/O and WSAEINPROGRESS share InProgress.
        case 997:    // ERROR_IO_PENDING
        case 10036:  // WSAEINPROGRESS
            return ErrorKind::InProgress;
        case 1131:  // ERROR_POSSIBLE_DEADLOCK
            return ErrorKind::Deadlock;
        case 1142:  // ERROR_TOO_MANY_LINKS
            return ErrorKind::TooManyLinks;
        case 1225:   // ERROR_CONNECTION_REFUSED
        case 10061:  // WSAECONNREFUSED
            return ErrorKind::ConnectionRefused;
        case 1231:   // ERROR_NETWORK_UNREACHABLE
        case 10051:  // WSAENETUNREACH
            return ErrorKind::NetworkUnreachable;
        case 1232:   // ERROR_HOST_UNREACHABLE
        case 10065:  // WSAEHOSTUNREACH
            return ErrorKind::HostUnreachable;
        case 1236:   // ERROR_CONNECTION_ABORTED
        case 10053:  // WSAECONNABORTED
            return ErrorKind::ConnectionAborted;
        // From here on, Winsock numbers in the 10000 range that have no Win32 counterpart in this
        // table.
        case 10004:  // WSAEINTR
            return ErrorKind::Interrupted;
        case 10035:  // WSAEWOULDBLOCK
            return ErrorKind::WouldBlock;
        case 10048:  // WSAEADDRINUSE
            return ErrorKind::AddrInUse;
        case 10049:  // WSAEADDRNOTAVAIL
            return ErrorKind::AddrNotAvailable;
        case 10050:  // WSAENETDOWN
            return ErrorKind::NetworkDown;
        case 10054:  // WSAECONNRESET
            return ErrorKind::ConnectionReset;
        case 10057:  // WSAENOTCONN
            return ErrorKind::NotConnected;
        // Anything unlisted, including 0, becomes Other.
        default:
            return ErrorKind::Other;
    }
}

#if !defined(_WIN32)
// Exists only off Windows, where errno macros are defined. Negative numbers, unknown numbers and 0
// all end in Other through the default label.
ErrorKind error_kind_from_errno(int code) noexcept {
    // An if-chain, not a switch: EAGAIN and EWOULDBLOCK may be the same number.
    if (code == EAGAIN || code == EWOULDBLOCK) {
        return ErrorKind::WouldBlock;
    }
    switch (code) {
        case ENOENT:
            return ErrorKind::NotFound;
        // EPERM and EACCES both become PermissionDenied.
        case EACCES:
        case EPERM:
            return ErrorKind::PermissionDenied;
        case ECONNREFUSED:
            return ErrorKind::ConnectionRefused;
        case ECONNRESET:
            return ErrorKind::ConnectionReset;
        case ECONNABORTED:
            return ErrorKind::ConnectionAborted;
        case ENOTCONN:
            return ErrorKind::NotConnected;
        case EADDRINUSE:
            return ErrorKind::AddrInUse;
        case EADDRNOTAVAIL:
            return ErrorKind::AddrNotAvailable;
        case ENETDOWN:
            return ErrorKind::NetworkDown;
        case ENETUNREACH:
            return ErrorKind::NetworkUnreachable;
        case EHOSTUNREACH:
            return ErrorKind::HostUnreachable;
        case EPIPE:
            return ErrorKind::BrokenPipe;
        case EEXIST:
            return ErrorKind::AlreadyExists;
        case ENOTDIR:
            return ErrorKind::NotADirectory;
        case EISDIR:
            return ErrorKind::IsADirectory;
        case ENOTEMPTY:
            return ErrorKind::DirectoryNotEmpty;
        case EROFS:
            return ErrorKind::ReadOnlyFilesystem;
        case EINVAL:
            return ErrorKind::InvalidInput;
        case ENAMETOOLONG:
            return ErrorKind::InvalidFilename;
        case ETIMEDOUT:
            return ErrorKind::TimedOut;
        // An exhausted disk quota is reported the same way as a full device.
        case ENOSPC:
        case EDQUOT:
            return ErrorKind::StorageFull;
        case EFBIG:
            return ErrorKind::FileTooLarge;
        case EBUSY:
        case ETXTBSY:
            return ErrorKind::ResourceBusy;
        case EDEADLK:
            return ErrorKind::Deadlock;
        case EXDEV:
            return ErrorKind::CrossesDevices;
        case EMLINK:
            return ErrorKind::TooManyLinks;
        case E2BIG:
            return ErrorKind::ArgumentListTooLong;
        case EINTR:
            return ErrorKind::Interrupted;
        // A missing system call and an unsupported operation both report Unsupported.
        case ENOSYS:
        case ENOTSUP:
            return ErrorKind::Unsupported;
        case ENOMEM:
            return ErrorKind::OutOfMemory;
        case EINPROGRESS:
            return ErrorKind::InProgress;
        default:
            return ErrorKind::Other;
    }
}
#endif

}  // namespace kandrel::fatal
