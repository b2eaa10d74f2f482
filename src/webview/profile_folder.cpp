#include "src/webview/profile_folder.hpp"

#include <system_error>

#include "src/webview/utf8_path.hpp"
#include "support/fatal/system_error.hpp"

#ifdef _WIN32
#include <windows.h>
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
bool is_profile_folder(const platform::Path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool profile_path_exists(const platform::Path& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Makes the folder and every missing parent; 0, or the system's error code of the first folder
// that could not be made.
DWORD make_profile_folders(const platform::Path& folder) {
    if (is_profile_folder(folder)) {
        return 0;
    }
    const platform::Path parent = folder.parent_path();
    if (!parent.empty() && parent != folder && folder.has_relative_path()) {
        if (const DWORD failed = make_profile_folders(parent); failed != 0) {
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
    return code != 0 ? code : ERROR_CANNOT_MAKE;
}

}  // namespace

std::expected<std::optional<platform::Path>, std::string> resolve_profile_folder(
    const window::WindowDefinition& definition, std::string_view identifier,
    platform::Services& services) {
    auto folder = profile_location(definition, identifier, services);
    if (!folder) {
        return folder;
    }
    // An existing folder is reused with its cookies and storage as it is.
    if (profile_path_exists(*folder)) {
        return folder;
    }
    if (const DWORD failed = make_profile_folders(*folder); failed != 0) {
        return std::unexpected(
            fatal::SystemError::from_code(static_cast<std::int32_t>(failed)).display());
    }
    return folder;
}

#else

// "Permission denied (os error 13)": the system's message and its code.
std::string error_text(const std::error_code& error) {
    return fatal::SystemError::from_code(error.value()).display();
}

}  // namespace

std::expected<std::optional<platform::Path>, std::string> resolve_profile_folder(
    const window::WindowDefinition& definition, std::string_view identifier,
    platform::Services& services) {
    auto folder = profile_location(definition, identifier, services);
    if (!folder) {
        return folder;
    }
    std::error_code error;
    // An existing folder is reused with its cookies and storage as it is.
    if (std::filesystem::exists(std::filesystem::status(*folder, error)) && !error) {
        return folder;
    }
    error.clear();
    std::filesystem::create_directories(*folder, error);
    if (error) {
        return std::unexpected(error_text(error));
    }
    return folder;
}

#endif

}  // namespace kandrel::webview
