#include "src/webview/profile_folder.hpp"

#include <system_error>

#include "src/webview/utf8_path.hpp"
#include "support/fatal/system_error.hpp"

namespace kandrel::webview {

namespace {

std::optional<std::filesystem::path> profile_location(const window::WindowDefinition& definition,
                                                      std::string_view identifier,
                                                      platform::Services& services) {
    std::optional<std::filesystem::path> given;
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

// "Permission denied (os error 13)": the system's message and its code.
std::string error_text(const std::error_code& error) {
#ifdef _WIN32
    // Only the system category carries Win32 codes; the others are errno values.
    if (error.category() != std::system_category()) {
        return error.message() + " (os error " + std::to_string(error.value()) + ")";
    }
#endif
    return fatal::SystemError::from_code(error.value()).display();
}

}  // namespace

std::expected<std::optional<std::filesystem::path>, std::string> resolve_profile_folder(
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

}  // namespace kandrel::webview
