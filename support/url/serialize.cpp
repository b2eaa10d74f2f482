// The URL serializer, the origin, and the getters of the URL API.
#include <string>

#include "support/url/url.hpp"

namespace kandrel::url {

bool Url::is_special() const {
    return is_special_scheme(scheme);
}

bool Url::includes_credentials() const {
    return !username.empty() || !password.empty();
}

// True when there is no host, an empty one, or the file scheme.
bool Url::cannot_have_username_password_port() const {
    return !host || host->empty() || scheme == "file";
}

// Each segment gets a leading '/': ["a", "b"] gives "/a/b", [""] gives "/", and an empty list
// gives an empty string.
std::string Url::pathname() const {
    if (has_opaque_path) {
        return opaque_path;
    }
    std::string out;
    for (const std::string& segment : path) {
        out.push_back('/');
        out += segment;
    }
    return out;
}

std::string Url::href(bool exclude_fragment) const {
    std::string out = scheme + ":";
    if (host) {
        out += "//";
        // A password without a username still writes the ':', as in "//:p@h"; an empty password
        // omits it.
        if (includes_credentials()) {
            out += username;
            if (!password.empty()) {
                out.push_back(':');
                out += password;
            }
            out.push_back('@');
        }
        out += *host;
        if (port) {
            out.push_back(':');
            out += std::to_string(*port);
        }
    }
    // "/." keeps a path that starts with an empty segment from reading as an authority.
    if (!host && !has_opaque_path && path.size() > 1 && path[0].empty()) {
        out += "/.";
    }
    out += pathname();
    if (query) {
        out.push_back('?');
        out += *query;
    }
    if (!exclude_fragment && fragment) {
        out.push_back('#');
        out += *fragment;
    }
    return out;
}

// Only a blob whose path parses as an http or https URL takes that URL's origin; any other blob
// gives "null".
std::string Url::origin() const {
    if (scheme == "blob") {
        const auto inner = parse(pathname());
        if (inner && (inner->scheme == "http" || inner->scheme == "https")) {
            return inner->origin();
        }
        return "null";
    }
    // These schemes have an origin of scheme, host and port; file and non-special schemes give
    // "null".
    if (scheme == "ftp" || scheme == "http" || scheme == "https" || scheme == "ws" ||
        scheme == "wss") {
        std::string out = scheme;
        out += "://";
        out += host_port();
        return out;
    }
    return "null";
}

std::string Url::protocol() const {
    return scheme + ":";
}

std::string Url::host_port() const {
    if (!host) {
        return {};
    }
    std::string out = *host;
    if (port) {
        out.push_back(':');
        out += std::to_string(*port);
    }
    return out;
}

std::string Url::hostname() const {
    return host.value_or(std::string());
}

std::string Url::port_text() const {
    return port ? std::to_string(*port) : std::string();
}

namespace {

std::string prefixed(char prefix, const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        return {};
    }
    std::string out(1, prefix);
    out += *text;
    return out;
}

}  // namespace

std::string Url::search() const {
    return prefixed('?', query);
}

std::string Url::hash() const {
    return prefixed('#', fragment);
}

}  // namespace kandrel::url
