/*
 * Turns a partly filled set of URL components into a processed one. process_init starts from
 * `defaults`, fills the components that `init` leaves out from a parsed base URL, and then runs
 * each component that `init` gives through its processing step. For InitType::Pattern, base URL
 * text is escaped as pattern syntax, and given text stays as written apart from a stripped leading
 * '?' or '#' or trailing ':'. For InitType::Url, each component is canonicalised. The steps write
 * into the result's optional fields through apply, and the first failing step ends the call with
 * its error.
 */
#include "support/urlpattern/init_processing.hpp"

#include <string>

#include "support/url/url.hpp"
#include "support/urlpattern/canonicalize.hpp"
#include "support/urlpattern/pattern_strings.hpp"

namespace kandrel::urlpattern {
namespace {

// Pattern mode escapes the base URL's text so that characters such as ':' or '*' in it match
// literally instead of being read as pattern syntax.
std::string process_base_url_string(std::string_view input, InitType type) {
    return type == InitType::Pattern ? escape_pattern_string(input) : std::string(input);
}

// Decides whether a given pathname stands alone or must be joined to the base URL's directory.
// Pattern mode also treats "\/" (an escaped slash) and "{/" (a group opening with a slash) as
// absolute, while URL mode accepts only a leading '/'. For example, "a/b" is relative in both
// modes, and "{/x}?" is absolute only in pattern mode.
bool is_absolute_pathname(std::string_view input, InitType type) {
    if (input.empty()) {
        return false;
    }
    if (input[0] == '/') {
        return true;
    }
    if (type == InitType::Url || input.size() < 2) {
        return false;
    }
    return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

Canonical process_protocol(std::string_view value, InitType type) {
    // Only one trailing ':' is dropped, so "https:" and "https" give the same protocol.
    if (!value.empty() && value.back() == ':') {
        value.remove_suffix(1);
    }
    return type == InitType::Pattern ? Canonical(std::string(value)) : canonicalize_protocol(value);
}

Canonical process_pathname(std::string_view value, std::string_view protocol, InitType type) {
    if (type == InitType::Pattern) {
        return std::string(value);
    }
    // An empty or special protocol gets hierarchical path canonicalisation; any other protocol
    // gets the opaque form.
    if (protocol.empty() || url::is_special_scheme(protocol)) {
        return canonicalize_pathname(value);
    }
    return canonicalize_opaque_pathname(value);
}

Canonical process_search(std::string_view value, InitType type) {
    // One leading '?' is dropped, so "?q=1" and "q=1" give the same search.
    if (!value.empty() && value.front() == '?') {
        value.remove_prefix(1);
    }
    return type == InitType::Pattern ? Canonical(std::string(value)) : canonicalize_search(value);
}

Canonical process_hash(std::string_view value, InitType type) {
    if (!value.empty() && value.front() == '#') {
        value.remove_prefix(1);
    }
    return type == InitType::Pattern ? Canonical(std::string(value)) : canonicalize_hash(value);
}

// Applies a processing step to an optional field of the result.
template <typename Step>
std::expected<void, PatternError> apply(std::optional<std::string>& field, Step&& step) {
    // The field is overwritten only when the step succeeds; on failure it keeps its earlier value
    // and the error is passed up.
    auto value = step();
    if (!value) {
        return std::unexpected(value.error());
    }
    field = std::move(*value);
    return {};
}

}  // namespace

std::expected<UrlPatternInit, PatternError> process_init(const UrlPatternInit& init, InitType type,
                                                         const UrlPatternInit& defaults) {
    // The base URL is cleared in the result, so the output never carries one, whatever `defaults`
    // holds.
    UrlPatternInit result = defaults;
    result.base_url.reset();
    std::optional<url::Url> base;
    if (init.base_url) {
        auto parsed = url::parse(*init.base_url);
        if (!parsed) {
            return std::unexpected(PatternError{"invalid base URL " + quoted(*init.base_url) +
                                                ": " + parsed.error().reason});
        }
        base = std::move(*parsed);
        // A base component is copied only when `init` names none of the components ahead of it in
        // the order protocol, hostname, port, pathname, search, hash. So giving only a pathname
        // keeps the base's protocol, hostname and port but drops its search and hash. Username and
        // password follow their own conditions and are copied only in URL mode.
        const bool has_protocol = init.protocol.has_value();
        const bool has_hostname = init.hostname.has_value();
        const bool has_port = init.port.has_value();
        const bool has_username = init.username.has_value();
        const bool has_password = init.password.has_value();
        const bool has_pathname = init.pathname.has_value();
        const bool has_search = init.search.has_value();
        const bool has_hash = init.hash.has_value();
        if (!has_protocol) {
            result.protocol = process_base_url_string(base->scheme, type);
        }
        if (type != InitType::Pattern && !has_protocol && !has_hostname && !has_port &&
            !has_username) {
            result.username = process_base_url_string(base->username, type);
        }
        if (type != InitType::Pattern && !has_protocol && !has_hostname && !has_port &&
            !has_username && !has_password) {
            result.password = process_base_url_string(base->password, type);
        }
        if (!has_protocol && !has_hostname) {
            result.hostname = process_base_url_string(base->host.value_or(std::string()), type);
        }
        if (!has_protocol && !has_hostname && !has_port) {
            // The port is written as decimal digits without escaping, so port 8080 becomes "8080";
            // a base without a port gives the empty text.
            result.port = base->port ? std::to_string(*base->port) : std::string();
        }
        if (!has_protocol && !has_hostname && !has_port && !has_pathname) {
            result.pathname = process_base_url_string(base->pathname(), type);
        }
        if (!has_protocol && !has_hostname && !has_port && !has_pathname && !has_search) {
            result.search = process_base_url_string(base->query.value_or(std::string()), type);
        }
        if (!has_protocol && !has_hostname && !has_port && !has_pathname && !has_search &&
            !has_hash) {
            result.hash = process_base_url_string(base->fragment.value_or(std::string()), type);
        }
    }
    // Shared by username, password and hostname: pattern mode keeps the text as given, and URL
    // mode runs the matching canonicaliser.
    const auto as_is_or = [type](const std::string& value, auto canonicalize) -> Canonical {
        return type == InitType::Pattern ? Canonical(value) : canonicalize(value);
    };
    if (init.protocol) {
        if (auto r = apply(result.protocol, [&] { return process_protocol(*init.protocol, type); });
            !r) {
            return std::unexpected(r.error());
        }
    }
    if (init.username) {
        if (auto r = apply(result.username,
                           [&] { return as_is_or(*init.username, canonicalize_username); });
            !r) {
            return std::unexpected(r.error());
        }
    }
    if (init.password) {
        if (auto r = apply(result.password,
                           [&] { return as_is_or(*init.password, canonicalize_password); });
            !r) {
            return std::unexpected(r.error());
        }
    }
    if (init.hostname) {
        if (auto r = apply(result.hostname,
                           [&] { return as_is_or(*init.hostname, canonicalize_hostname); });
            !r) {
            return std::unexpected(r.error());
        }
    }
    // Read after the protocol step, so port and pathname processing see the final protocol,
    // whether it came from `init`, the base URL or `defaults`.
    const std::string protocol = result.protocol.value_or(std::string());
    if (init.port) {
        if (auto r = apply(result.port,
                           [&] {
                               return type == InitType::Pattern
                                          ? Canonical(*init.port)
                                          : canonicalize_port(*init.port, protocol);
                           });
            !r) {
            return std::unexpected(r.error());
        }
    }
    if (init.pathname) {
        std::string pathname = *init.pathname;
        // A relative pathname is joined to the base path up to and including its last '/'. For
        // example, base path "/a/b" with pathname "c" gives "/a/c". A base path with no '/' leaves
        // the pathname unchanged, and a base with an opaque path is never used for joining.
        if (base && !base->has_opaque_path && !is_absolute_pathname(pathname, type)) {
            const std::string base_path = process_base_url_string(base->pathname(), type);
            const std::size_t slash = base_path.rfind('/');
            if (slash != std::string::npos) {
                pathname = base_path.substr(0, slash + 1) + pathname;
            }
        }
        if (auto r =
                apply(result.pathname, [&] { return process_pathname(pathname, protocol, type); });
            !r) {
            return std::unexpected(r.error());
        }
    }
    if (init.search) {
        if (auto r = apply(result.search, [&] { return process_search(*init.search, type); }); !r) {
            return std::unexpected(r.error());
        }
    }
    if (init.hash) {
        if (auto r = apply(result.hash, [&] { return process_hash(*init.hash, type); }); !r) {
            return std::unexpected(r.error());
        }
    }
    return result;
}

}  // namespace kandrel::urlpattern
