#include "src/ipc/origin_class.hpp"

#include <algorithm>
#include <string_view>

namespace kandrel::ipc {
namespace {

constexpr std::string_view kProtocolHost = "corvel.localhost";
constexpr std::string_view kLocalhostSuffix = ".localhost";

bool same_scheme_host_port(const url::Url& a, const url::Url& b) {
    return a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

}  // namespace

OriginClass classify_origin(const url::Url& page, const url::Url* frontend,
                            const std::vector<std::string>& app_schemes) {
    const bool web_scheme = page.scheme == "http" || page.scheme == "https";
    if (web_scheme && page.host == kProtocolHost) {
        return OriginClass::Local;
    }

    if (frontend != nullptr) {
        if (same_scheme_host_port(page, *frontend)) {
            return OriginClass::Local;
        }
    } else {
        url::Url protocol;
        protocol.scheme = page.scheme == "https" ? "https" : "http";
        protocol.host = std::string(kProtocolHost);
        if (same_scheme_host_port(page, protocol)) {
            return OriginClass::Local;
        }
    }

    if (web_scheme && page.host && page.host->ends_with(kLocalhostSuffix)) {
        const std::string_view host = *page.host;
        const std::string_view name = host.substr(0, host.size() - kLocalhostSuffix.size());
        if (std::find(app_schemes.begin(), app_schemes.end(), name) != app_schemes.end()) {
            return OriginClass::Local;
        }
    }
    return OriginClass::Remote;
}

}  // namespace kandrel::ipc
