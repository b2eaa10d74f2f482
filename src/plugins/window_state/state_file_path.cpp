/*
 * Builds state-file folder paths from UTF-8 text under the platform's roaming application-data
 * folder.
 */
#include "src/plugins/window_state/state_file_path.hpp"

#include "src/webview/utf8_path.hpp"

namespace kandrel::window_state {

platform::Path utf8_path(std::string_view text) {
    return webview::path_from_utf8(text);
}

std::expected<platform::Path, std::string> roaming_app_folder(platform::Services& services,
                                                              std::string_view identifier) {
    auto folder = services.known_folder(platform::KnownFolder::RoamingAppData);
    // Every lookup failure gives the same text, whatever the platform reported.
    if (!folder) {
        return std::unexpected(std::string{unknown_path_text});
    }
    return *folder / utf8_path(identifier);
}

}  // namespace kandrel::window_state
