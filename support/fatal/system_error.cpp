/*
 * Builds a SystemError from a raw system code. The kind comes from the ErrorKind tables, and the
 * message is the system's own text, or "Unknown error <code>" when the system gives none. last
 * reads the thread's current code and hands it to from_code; debug and display only format the
 * stored fields.
 */
#include "support/fatal/system_error.hpp"

#include <array>
#include <cerrno>
#include <cstring>

#include "support/text/quoted.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace kandrel::fatal {

namespace {

std::string unknown_error_text(std::int32_t code) {
    return "Unknown error " + std::to_string(code);
}

#if defined(_WIN32)

std::string system_message(std::int32_t code) {
    // A message longer than 2048 UTF-16 units makes FormatMessageW fail, and the unknown-error
    // text is used instead.
    std::array<wchar_t, 2048> wide{};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, static_cast<DWORD>(code), 0, wide.data(),
                                        static_cast<DWORD>(wide.size()), nullptr);
    if (length == 0) {
        return unknown_error_text(code);
    }
    const auto wide_length = static_cast<int>(length);
    // The first call only measures the UTF-8 size. The length is passed explicitly, so no
    // terminating NUL is counted or copied.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return unknown_error_text(code);
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, text.data(), size, nullptr, nullptr);
    // The system ends its messages with "\r\n"; the full stop before it stays.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

ErrorKind kind_of(std::int32_t code) {
    // Converted to the unsigned type the table takes, so a negative code becomes a large number
    // and ends in Other.
    return error_kind_from_windows_code(static_cast<std::uint32_t>(code));
}

#else

// strerror_r comes in two shapes: the GNU one returns the text, the XSI one fills the buffer and
// returns 0 on success. Overloading on the result takes whichever this C library has.
[[maybe_unused]] const char* strerror_text(const char* text, const char*) {
    return text;
}
[[maybe_unused]] const char* strerror_text(int result, const char* buffer) {
    // A nonzero XSI result is an error number, and nullptr sends system_message to the fallback
    // text.
    return result == 0 ? buffer : nullptr;
}

std::string system_message(std::int32_t code) {
    std::array<char, 256> buffer{};
    const char* text = strerror_text(strerror_r(code, buffer.data(), buffer.size()), buffer.data());
    // An empty message is treated like a missing one, so the message is never empty.
    if (text == nullptr || *text == '\0') {
        return unknown_error_text(code);
    }
    return text;
}

ErrorKind kind_of(std::int32_t code) {
    return error_kind_from_errno(code);
}

#endif

}  // namespace

SystemError SystemError::from_code(std::int32_t code) {
    return SystemError{code, kind_of(code), system_message(code)};
}

SystemError SystemError::last() {
#if defined(_WIN32)
    const auto code = static_cast<std::int32_t>(GetLastError());
#else
    const std::int32_t code = errno;
#endif
    return from_code(code);
}

std::string SystemError::debug() const {
    std::string out = "Os { code: ";
    out += std::to_string(code);
    out += ", kind: ";
    out += error_kind_name(kind);
    out += ", message: ";
    text::append_quoted(out, message);
    out += " }";
    return out;
}

std::string SystemError::display() const {
    return message + " (os error " + std::to_string(code) + ")";
}

}  // namespace kandrel::fatal
