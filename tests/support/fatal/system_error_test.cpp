/*
 * Checks SystemError: from_code pairs an error number with a kind and the system's message, and
 * last reads the calling thread's errno. debug gives an Os { ... } form with the message escaped,
 * while display gives the message followed by (os error N). Also checks the separate mapping from
 * Windows error codes to kinds, and the names of kinds.
 */
#include "support/fatal/system_error.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>

#include "support/fatal/error_kind.hpp"

namespace kandrel::fatal {
namespace {

// Debug puts the code, the kind name and the quoted message inside Os { }; display puts the
// message first and the number after it.
TEST(SystemError, DebugAndDisplayForms) {
    const SystemError error = SystemError::from_code(EAGAIN);
    EXPECT_EQ(error.code, 11);
    EXPECT_EQ(error.kind, ErrorKind::WouldBlock);
    EXPECT_EQ(error.debug(),
              "Os { code: 11, kind: WouldBlock, message: \"Resource temporarily unavailable\" }");
    EXPECT_EQ(error.display(), "Resource temporarily unavailable (os error 11)");
}

// Several codes can share a kind, as EACCES and EPERM do. 0 and codes the system does not know map
// to Other and keep the system's own text, negative ones included.
TEST(SystemError, CodesGetTheirKindAndTheSystemsText) {
    struct Case {
        int code;
        ErrorKind kind;
        std::string_view message;
    };
    const Case cases[] = {
        {ENOENT, ErrorKind::NotFound, "No such file or directory"},
        {EACCES, ErrorKind::PermissionDenied, "Permission denied"},
        {EPERM, ErrorKind::PermissionDenied, "Operation not permitted"},
        {EEXIST, ErrorKind::AlreadyExists, "File exists"},
        {EINVAL, ErrorKind::InvalidInput, "Invalid argument"},
        {ENOMEM, ErrorKind::OutOfMemory, "Cannot allocate memory"},
        {EINTR, ErrorKind::Interrupted, "Interrupted system call"},
        {ETIMEDOUT, ErrorKind::TimedOut, "Connection timed out"},
        {EPIPE, ErrorKind::BrokenPipe, "Broken pipe"},
        {ENOSPC, ErrorKind::StorageFull, "No space left on device"},
        {ENOTDIR, ErrorKind::NotADirectory, "Not a directory"},
        {EISDIR, ErrorKind::IsADirectory, "Is a directory"},
        {ECONNREFUSED, ErrorKind::ConnectionRefused, "Connection refused"},
        {0, ErrorKind::Other, "Success"},
        {99999, ErrorKind::Other, "Unknown error 99999"},
        {-1, ErrorKind::Other, "Unknown error -1"},
    };
    for (const Case& c : cases) {
        const SystemError error = SystemError::from_code(c.code);
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.kind, c.kind) << c.code;
        EXPECT_EQ(error.message, c.message) << c.code;
    }
    EXPECT_EQ(SystemError::from_code(-1).display(), "Unknown error -1 (os error -1)");
}

// last must run right after the failing call, before anything else can change errno. The whole
// value is compared with the one from_code builds for ENOENT.
TEST(SystemError, LastReadsTheThreadsErrorAtOnce) {
    ASSERT_EQ(::open("/nonexistent-kandrel-dir/file", O_RDONLY), -1);
    const SystemError error = SystemError::last();
    EXPECT_EQ(error, SystemError::from_code(ENOENT));
    EXPECT_EQ(error.kind, ErrorKind::NotFound);
}

TEST(SystemError, DebugEscapesTheMessage) {
    const SystemError error{5, ErrorKind::PermissionDenied, "say \"no\" \\ here\r\n\x01\x1f\x7f"};
    EXPECT_EQ(error.debug(),
              "Os { code: 5, kind: PermissionDenied, message: "
              "\"say \\\"no\\\" \\\\ here\\r\\n\\u{1}\\u{1f}\\u{7f}\" }");
    // Display keeps the text as it is.
    EXPECT_EQ(error.display(), "say \"no\" \\ here\r\n\x01\x1f\x7f (os error 5)");
}

// Distinct codes may share a kind; 0, 1 and the largest 32-bit value all give Other.
TEST(ErrorKind, WindowsCodesMapToTheirKinds) {
    struct Case {
        std::uint32_t code;
        ErrorKind kind;
    };
    const Case cases[] = {
        {2, ErrorKind::NotFound},
        {3, ErrorKind::NotFound},
        {5, ErrorKind::PermissionDenied},
        {8, ErrorKind::OutOfMemory},
        {14, ErrorKind::OutOfMemory},
        {32, ErrorKind::ResourceBusy},
        {80, ErrorKind::AlreadyExists},
        {183, ErrorKind::AlreadyExists},
        {87, ErrorKind::InvalidInput},
        {109, ErrorKind::BrokenPipe},
        {232, ErrorKind::BrokenPipe},
        {112, ErrorKind::StorageFull},
        {145, ErrorKind::DirectoryNotEmpty},
        {258, ErrorKind::TimedOut},
        {1460, ErrorKind::TimedOut},
        {10035, ErrorKind::WouldBlock},
        {10060, ErrorKind::TimedOut},
        {10061, ErrorKind::ConnectionRefused},
        {0, ErrorKind::Other},
        {1, ErrorKind::Other},
        {0xFFFFFFFFU, ErrorKind::Other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_kind_from_windows_code(c.code), c.kind) << c.code;
    }
}

// A value outside the enumerators gives Other rather than failing.
TEST(ErrorKind, NamesAreTheEnumeratorNames) {
    EXPECT_EQ(error_kind_name(ErrorKind::WouldBlock), "WouldBlock");
    EXPECT_EQ(error_kind_name(ErrorKind::NotFound), "NotFound");
    EXPECT_EQ(error_kind_name(ErrorKind::Other), "Other");
    EXPECT_EQ(error_kind_name(static_cast<ErrorKind>(-1)), "Other");
}

}  // namespace
}  // namespace kandrel::fatal
