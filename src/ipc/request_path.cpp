#include "src/ipc/request_path.hpp"

#include "support/text/utf8.hpp"
#include "support/url/url.hpp"

namespace kandrel::ipc {

std::string_view request_path(std::string_view address) noexcept {
    std::string_view rest = address;
    if (!rest.starts_with('/')) {
        const std::size_t scheme_end = rest.find("://");
        if (scheme_end == std::string_view::npos) {
            return {};
        }
        rest.remove_prefix(scheme_end + 3);
        const std::size_t authority_end = rest.find_first_of("/?#");
        if (authority_end == std::string_view::npos || rest[authority_end] != '/') {
            return {};
        }
        rest.remove_prefix(authority_end);
    }
    return rest.substr(0, rest.find_first_of("?#"));
}

std::string command_from_request_address(std::string_view address) {
    std::string_view path = request_path(address);
    if (!path.empty()) {
        path.remove_prefix(1);
    }
    return text::decode_utf8_lossy(url::percent_decode(path));
}

}  // namespace kandrel::ipc
