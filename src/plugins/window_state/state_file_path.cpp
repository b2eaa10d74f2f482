#include "src/plugins/window_state/state_file_path.hpp"

namespace kandrel::window_state {

std::filesystem::path utf8_path(std::string_view text) {
    // The char8_t form is read as UTF-8 everywhere; the char form would be read in the
    // system's code page on Windows.
    return std::filesystem::path{
        std::u8string_view{reinterpret_cast<const char8_t*>(text.data()), text.size()}};
}

std::expected<std::filesystem::path, std::string> roaming_app_folder(platform::Services& services,
                                                                     std::string_view identifier) {
    auto folder = services.known_folder(platform::KnownFolder::RoamingAppData);
    if (!folder) {
        return std::unexpected(std::string{unknown_path_text});
    }
    return *folder / utf8_path(identifier);
}

}  // namespace kandrel::window_state
