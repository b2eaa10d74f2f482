// The setters of the URL API, on top of the basic URL parser with a state override. As in
// the API, a value that cannot be applied is ignored.
#include <string>

#include "support/url/url.hpp"

namespace kandrel::url {

// Parses the value as a whole new URL with no base and replaces the record only on success, so a
// failed href leaves every field as it was.
std::expected<void, ParseError> Url::set_href(std::string_view value) {
    auto parsed = parse(value);
    if (!parsed) {
        return std::unexpected(parsed.error());
    }
    *this = std::move(*parsed);
    return {};
}

// The ":" supplies the terminator the scheme states need. The parse result is discarded, so a
// value the parser rejects is ignored.
void Url::set_protocol(std::string_view value) {
    (void)basic_parse(std::string(value) + ":", nullptr, *this, State::SchemeStart);
}

void Url::set_username(std::string_view value) {
    // Percent-encodes directly rather than going through the parser. It is skipped when
    // cannot_have_username_password_port() holds.
    if (!cannot_have_username_password_port()) {
        username = percent_encode(value, EncodeSet::Userinfo);
    }
}

void Url::set_password(std::string_view value) {
    if (!cannot_have_username_password_port()) {
        password = percent_encode(value, EncodeSet::Userinfo);
    }
}

void Url::set_host(std::string_view value) {
    // A URL with an opaque path ignores host changes. Parse failures are dropped, but a failure
    // part-way may keep what was already applied.
    if (!has_opaque_path) {
        (void)basic_parse(value, nullptr, *this, State::Host);
    }
}

void Url::set_hostname(std::string_view value) {
    if (!has_opaque_path) {
        (void)basic_parse(value, nullptr, *this, State::Hostname);
    }
}

void Url::set_port(std::string_view value) {
    if (cannot_have_username_password_port()) {
        return;
    }
    // An empty value removes the port directly instead of going through the Port state.
    if (value.empty()) {
        port.reset();
    } else {
        (void)basic_parse(value, nullptr, *this, State::Port);
    }
}

void Url::set_pathname(std::string_view value) {
    if (has_opaque_path) {
        return;
    }
    // The old segments must go first because the path states add segments to `path`; without this
    // the new path would follow the old one.
    path.clear();
    (void)basic_parse(value, nullptr, *this, State::PathStart);
}

void Url::set_search(std::string_view value) {
    // An empty value removes the query entirely, so href then has no "?" at all. One leading "?"
    // is stripped, and the query is reset to an empty string for the Query state to add to.
    if (value.empty()) {
        query.reset();
        return;
    }
    if (value.front() == '?') {
        value.remove_prefix(1);
    }
    query = std::string();
    (void)basic_parse(value, nullptr, *this, State::Query);
}

void Url::set_hash(std::string_view value) {
    // This follows the same rules as set_search: empty removes the fragment, one leading "#" is
    // stripped, and parsing starts from an empty, present fragment.
    if (value.empty()) {
        fragment.reset();
        return;
    }
    if (value.front() == '#') {
        value.remove_prefix(1);
    }
    fragment = std::string();
    (void)basic_parse(value, nullptr, *this, State::Fragment);
}

}  // namespace kandrel::url
