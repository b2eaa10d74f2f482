#include "support/urlpattern/canonicalize.hpp"

#include "support/url/url.hpp"

namespace kandrel::urlpattern {
namespace {

PatternError invalid(std::string_view component, std::string_view value,
                     const url::ParseError& cause) {
    return PatternError{"invalid " + std::string(component) + " " + quoted(value) + ": " +
                        cause.reason};
}

// "https://dummy.invalid/", built directly: it is the same record every time.
url::Url dummy_url() {
    url::Url u;
    u.scheme = "https";
    u.host = "dummy.invalid";
    u.path = {""};
    return u;
}

}  // namespace

Canonical canonicalize_protocol(std::string_view value) {
    if (value.empty()) {
        return std::string();
    }
    // Appending an authority and path makes the value parse as a scheme of a full URL. The stored
    // scheme is lower-case without ":", so "HTTPS" gives "https".
    auto parsed = url::parse(std::string(value) + "://dummy.invalid/");
    if (!parsed) {
        return std::unexpected(invalid("protocol", value, parsed.error()));
    }
    return std::move(parsed->scheme);
}

Canonical canonicalize_username(std::string_view value) {
    // Setting the username of the dummy URL is exactly this encoding.
    return url::percent_encode(value, url::EncodeSet::Userinfo);
}

Canonical canonicalize_password(std::string_view value) {
    return url::percent_encode(value, url::EncodeSet::Userinfo);
}

Canonical canonicalize_hostname(std::string_view value) {
    if (value.empty()) {
        return std::string();
    }
    url::Url u = dummy_url();
    // The Hostname state writes the serialized host into u.host, so a domain comes back in its
    // ASCII form.
    if (auto r = url::basic_parse(value, nullptr, u, url::State::Hostname); !r) {
        return std::unexpected(invalid("hostname", value, r.error()));
    }
    return u.host.value_or(std::string());
}

// Only checks the characters and lower-cases letters, so "[::ABCD]" gives "[::abcd]"; the address
// structure is not validated.
Canonical canonicalize_ipv6_hostname(std::string_view value) {
    std::string result;
    result.reserve(value.size());
    for (char c : value) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && c != '[' && c != ']' && c != ':') {
            return std::unexpected(PatternError{"invalid IPv6 hostname " + quoted(value)});
        }
        result.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return result;
}

Canonical canonicalize_port(std::string_view port, std::optional<std::string_view> protocol) {
    if (port.empty()) {
        return std::string();
    }
    url::Url u = dummy_url();
    // The scheme decides which port is the default. With protocol "https", port "443" leaves
    // u.port absent and yields "". With no protocol, the scheme is empty and "443" stays "443".
    u.scheme = protocol ? std::string(*protocol) : std::string();
    if (auto r = url::basic_parse(port, nullptr, u, url::State::Port); !r) {
        return std::unexpected(invalid("port", port, r.error()));
    }
    return u.port ? std::to_string(*u.port) : std::string();
}

Canonical canonicalize_pathname(std::string_view value) {
    if (value.empty()) {
        return std::string();
    }
    const bool leading_slash = value.front() == '/';
    // The parser would start a path without a leading slash with one: give it "/-" to
    // consume instead (the "-" keeps a leading "." from reading as "/."), then drop it.
    std::string modified = leading_slash ? std::string() : std::string("/-");
    modified += value;
    url::Url u = dummy_url();
    // The dummy path starts as one empty segment. PathStart adds segments, so that segment is
    // removed first.
    u.path.clear();
    if (auto r = url::basic_parse(modified, nullptr, u, url::State::PathStart); !r) {
        return std::unexpected(invalid("pathname", value, r.error()));
    }
    std::string result = u.pathname();
    if (!leading_slash) {
        // Drops the "/-" that was added. For example, "a b" parses as "/-a%20b" and comes back as
        // "a%20b".
        result.erase(0, 2);
    }
    return result;
}

Canonical canonicalize_opaque_pathname(std::string_view value) {
    if (value.empty()) {
        return std::string();
    }
    url::Url u = dummy_url();
    u.path.clear();
    // The record is marked opaque so that pathname() serializes opaque_path rather than the
    // segments.
    u.has_opaque_path = true;
    u.opaque_path.clear();
    if (auto r = url::basic_parse(value, nullptr, u, url::State::OpaquePath); !r) {
        return std::unexpected(invalid("pathname", value, r.error()));
    }
    return u.pathname();
}

Canonical canonicalize_search(std::string_view value) {
    if (value.empty()) {
        return std::string();
    }
    url::Url u = dummy_url();
    // A present, empty query is needed for the Query state to append to. The same holds for the
    // fragment below.
    u.query = std::string();
    if (auto r = url::basic_parse(value, nullptr, u, url::State::Query); !r) {
        return std::unexpected(invalid("search", value, r.error()));
    }
    return u.query.value_or(std::string());
}

Canonical canonicalize_hash(std::string_view value) {
    if (value.empty()) {
        return std::string();
    }
    url::Url u = dummy_url();
    u.fragment = std::string();
    if (auto r = url::basic_parse(value, nullptr, u, url::State::Fragment); !r) {
        return std::unexpected(invalid("hash", value, r.error()));
    }
    return u.fragment.value_or(std::string());
}

}  // namespace kandrel::urlpattern
