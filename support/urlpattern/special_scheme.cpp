/*
 * Tries the six special scheme names against the compiled protocol component, returning true at
 * the first one that matches.
 */
#include "support/urlpattern/special_scheme.hpp"

#include <string_view>

namespace kandrel::urlpattern {

bool protocol_component_matches_special_scheme(const Component& protocol) {
    for (std::string_view scheme : {"ftp", "file", "http", "https", "ws", "wss"}) {
        if (protocol.matches(scheme)) {
            return true;
        }
    }
    return false;
}

}  // namespace kandrel::urlpattern
