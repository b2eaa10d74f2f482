// The states between a scheme and an authority or a path relative to the base.
#include "support/url/parser.hpp"

namespace kandrel::url::detail {

Step Parser::special_relative_or_authority() {
    // Only a second '/' leads to an authority, and the pointer skips it. Anything else after a
    // scheme equal to the base's is resolved against the base.
    if (c() == '/' && remaining_starts_with("/")) {
        state_ = State::SpecialAuthorityIgnoreSlashes;
        ++pointer_;
    } else {
        state_ = State::Relative;
        --pointer_;
    }
    return Flow::Continue;
}

Step Parser::path_or_authority() {
    // The scheme state has already stepped over one '/', so this '/' completes "//" and starts an
    // authority.
    if (c() == '/') {
        state_ = State::Authority;
    } else {
        state_ = State::Path;
        --pointer_;
    }
    return Flow::Continue;
}

Step Parser::relative() {
    url_.scheme = base_->scheme;
    const int ch = c();
    if (ch == '/' || (ch == '\\' && special())) {
        state_ = State::RelativeSlash;
        return Flow::Continue;
    }
    // Any other byte inherits the base's credentials, host, port, path and query; the fragment is
    // never copied.
    url_.username = base_->username;
    url_.password = base_->password;
    url_.host = base_->host;
    url_.port = base_->port;
    url_.path = base_->path;
    url_.query = base_->query;
    continue_from_base_path(ch, false);
    return Flow::Continue;
}

void Parser::continue_from_base_path(int ch, bool drop_base_path) {
    if (ch == '?') {
        url_.query = std::string();
        state_ = State::Query;
    } else if (ch == '#') {
        url_.fragment = std::string();
        state_ = State::Fragment;
    } else if (ch != kEof) {
        url_.query.reset();
        if (drop_base_path) {
            url_.path.clear();
        } else {
            shorten_path();
        }
        state_ = State::Path;
        --pointer_;
    }
}

// "/x" keeps the base authority but not its path, which the path state rebuilds from x.
Step Parser::relative_slash() {
    const int ch = c();
    if (special() && (ch == '/' || ch == '\\')) {
        state_ = State::SpecialAuthorityIgnoreSlashes;
    } else if (ch == '/') {
        state_ = State::Authority;
    } else {
        url_.username = base_->username;
        url_.password = base_->password;
        url_.host = base_->host;
        url_.port = base_->port;
        state_ = State::Path;
        --pointer_;
    }
    return Flow::Continue;
}

// Whether or not the second slash is there, the next state skips any slashes, so "http:/h" and
// "http:h" still reach an authority.
Step Parser::special_authority_slashes() {
    if (c() == '/' && remaining_starts_with("/")) {
        state_ = State::SpecialAuthorityIgnoreSlashes;
        ++pointer_;
    } else {
        state_ = State::SpecialAuthorityIgnoreSlashes;
        --pointer_;
    }
    return Flow::Continue;
}

Step Parser::special_authority_ignore_slashes() {
    if (c() != '/' && c() != '\\') {
        state_ = State::Authority;
        --pointer_;
    }
    return Flow::Continue;
}

}  // namespace kandrel::url::detail
