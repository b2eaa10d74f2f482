/*
 * Implements the Windows platform services, forwarding most calls to the win32 helpers and making
 * direct system calls for the rest. current_directory and environment_variable share one pattern:
 * call with a buffer, and when the returned length does not fit, grow the buffer to exactly that
 * length and call again, looping because the value can change between calls. Text handed back is
 * UTF-8; to_utf8_strict yields nothing for text that is not valid Unicode, which current_directory
 * turns into an error and environment_variable into nullopt.
 */
#include "src/backends/win32/system/services.hpp"

#include <windows.h>

#include <utility>

#include "src/backends/win32/system/command_line.hpp"
#include "src/backends/win32/system/handover_window.hpp"
#include "src/backends/win32/system/known_folders.hpp"
#include "src/backends/win32/system/missing_runtime_dialog.hpp"
#include "src/backends/win32/system/named_mutex.hpp"
#include "src/backends/win32/system/wide_text.hpp"
#include "src/backends/win32/system/win32_error.hpp"

namespace kandrel::win32 {

platform::PlatformResult<platform::Path> Services::known_folder(platform::KnownFolder folder) {
    return known_folder_path(folder);
}

// The bytes come from the one RandomSource the object holds.
platform::PlatformResult<void> Services::random_bytes(std::span<std::uint8_t> out) {
    return random_.fill(out);
}

platform::PlatformResult<std::string> Services::current_directory() {
    // Starts at MAX_PATH; a longer directory takes a second round.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        // Zero means failure, never an empty directory.
        if (length == 0) {
            return std::unexpected(last_error());
        }
        // On success the length leaves out the NUL, so it is below the buffer size; e.g. a
        // 300-character directory in the 260 buffer returns 301, the buffer grows to 301 and the
        // next call returns 300.
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        // Too small: `length` is the size needed, its NUL included.
        buffer.assign(length, L'\0');
    }
    if (auto text = to_utf8_strict(buffer)) {
        return std::move(*text);
    }
    return std::unexpected(platform::PlatformError{"the current directory is not valid Unicode"});
}

std::vector<std::string> Services::arguments() {
    return process_arguments();
}

std::optional<std::string> Services::environment_variable(std::string_view name) {
    const std::wstring wide_name = to_wide(name);
    // 64 characters first; a longer value takes another round.
    std::wstring value(64, L'\0');
    for (;;) {
        // Cleared first because zero is returned both for a failure and for a variable with an
        // empty value; only the error code tells absence from the rest, and any zero other than
        // not-found comes back as an empty string.
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                     static_cast<DWORD>(value.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
                return std::nullopt;
            }
            return std::string{};
        }
        if (length < value.size()) {
            value.resize(length);
            // Invalid Unicode gives nullopt, the same answer as an unset variable.
            return to_utf8_strict(value);
        }
        value.assign(length, L'\0');
    }
}

std::optional<std::string> Services::user_interface_language() {
    const LANGID language = GetUserDefaultUILanguage();
    // A name that does not fit makes LCIDToLocaleName fail, which returns nullopt.
    constexpr int buffer_size = 32;
    wchar_t name[buffer_size] = {};
    // The UI language with the default sort order forms the locale whose name is asked for.
    const LCID locale = MAKELCID(language, SORT_DEFAULT);
    // Neutral names are allowed, so a language without a region still yields a name.
    if (LCIDToLocaleName(locale, name, buffer_size, LOCALE_ALLOW_NEUTRAL_NAMES) == 0) {
        return std::nullopt;
    }
    return to_utf8(name);
}

platform::PlatformResult<platform::NamedMutexCreation> Services::create_named_mutex(
    std::string_view name) {
    return win32::create_named_mutex(name);
}

std::optional<platform::HandoverTarget> Services::find_handover_window(std::string_view class_name,
                                                                       std::string_view title) {
    return win32::find_handover_window(class_name, title);
}

// Nothing comes back: the caller is not told whether the handover arrived.
void Services::send_handover(platform::HandoverTarget target, std::uint64_t tag,
                             std::span<const std::uint8_t> payload,
                             std::chrono::milliseconds timeout) {
    win32::send_handover(target, tag, payload, timeout);
}

platform::PlatformResult<std::unique_ptr<platform::HandoverWindow>>
Services::create_handover_window(std::string_view class_name, std::string_view title,
                                 platform::HandoverReceiver receiver) {
    return win32::create_handover_window(class_name, title, std::move(receiver));
}

void Services::show_missing_runtime_dialog() {
    win32::show_missing_runtime_dialog();
}

}  // namespace kandrel::win32
