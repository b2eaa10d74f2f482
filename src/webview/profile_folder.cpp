#include "src/webview/profile_folder.hpp"

#include <cstdint>
#include <system_error>

#include "src/webview/utf8_path.hpp"
#include "support/fatal/system_error.hpp"

#ifdef _WIN32
#include <windows.h>

#include <memory>
#include <type_traits>
#else
#include <filesystem>
#endif

namespace kandrel::webview {

namespace {

std::optional<platform::Path> profile_location(const window::WindowDefinition& definition,
                                               std::string_view identifier,
                                               platform::Services& services) {
    std::optional<platform::Path> given;
    if (definition.dataDirectory) {
        given = path_from_utf8(*definition.dataDirectory);
        if (given->is_absolute()) {
            return given;
        }
    }
    auto local = services.known_folder(platform::KnownFolder::LocalAppData);
    if (!local) {
        return std::nullopt;
    }
    if (given) {
        return *local / path_from_utf8(definition.label) / *given;
    }
    return *local / path_from_utf8(identifier);
}

#ifdef _WIN32

// The system's own calls, as std::filesystem's would bring the C++ runtime's streams and locales
// along.

struct CloseFileDeleter {
    void operator()(HANDLE file) const noexcept { CloseHandle(file); }
};
using UniqueFile = std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseFileDeleter>;

// A folder, or a link (or junction) that leads to one.
bool is_profile_folder(const platform::Path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return true;
    }
    // The attributes are the link's own: what it leads to, if anything, decides.
    const HANDLE opened = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return false;
    }
    const UniqueFile target{opened};
    BY_HANDLE_FILE_INFORMATION information{};
    return GetFileInformationByHandle(target.get(), &information) != FALSE &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Anything at the path itself, a link to nothing included.
bool profile_path_is_taken(const platform::Path& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Makes the folder and every missing parent; 0, or the system's error code of the first folder
// that could not be made.
std::int32_t make_profile_folders(const platform::Path& folder) {
    if (is_profile_folder(folder)) {
        return 0;
    }
    const platform::Path parent = folder.parent_path();
    if (!parent.empty() && parent != folder && folder.has_relative_path()) {
        if (const std::int32_t failed = make_profile_folders(parent); failed != 0) {
            return failed;
        }
    }
    if (CreateDirectoryW(folder.c_str(), nullptr)) {
        return 0;
    }
    const DWORD code = GetLastError();
    if (is_profile_folder(folder)) {
        return 0;  // made meanwhile by someone else is as good as made
    }
    return static_cast<std::int32_t>(code != 0 ? code : ERROR_CANNOT_MAKE);
}

#else

// A folder, or a link that leads to one.
bool is_profile_folder(const platform::Path& path) {
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::status(path, error)) && !error;
}

// Anything at the path itself, a link to nothing included.
bool profile_path_is_taken(const platform::Path& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error)) && !error;
}

// Makes the folder and every missing parent; 0, or the system's error code.
std::int32_t make_profile_folders(const platform::Path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return error ? error.value() : 0;
}

#endif

}  // namespace

std::expected<std::optional<platform::Path>, std::string> resolve_profile_folder(
    const window::WindowDefinition& definition, std::string_view identifier,
    platform::Services& services) {
    auto folder = profile_location(definition, identifier, services);
    if (!folder) {
        return folder;
    }
    // An existing folder is reused with its cookies and storage as it is.
    if (is_profile_folder(*folder)) {
        return folder;
    }
    // Handed to the engine, a file would fail its start unseen (WebView2) or have it use the
    // user's own profile (Chromium). A link to nothing cannot be made a folder either.
    if (profile_path_is_taken(*folder)) {
        return std::unexpected("the profile folder \"" + utf8_of_path(*folder) +
                               "\" exists and is not a folder");
    }
    if (const std::int32_t failed = make_profile_folders(*folder); failed != 0) {
        // "Permission denied (os error 13)": the system's message and its code.
        return std::unexpected(fatal::SystemError::from_code(failed).display());
    }
    return folder;
}

}  // namespace kandrel::webview
