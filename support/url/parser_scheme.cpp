// Scheme start, scheme and no scheme states.
#include "support/url/code_points.hpp"
#include "support/url/parser.hpp"

namespace kandrel::url::detail {

// Scheme letters are lowercased as they are buffered, so "HTTP:" stores "http".
Step Parser::scheme_start() {
    if (is_ascii_alpha(c())) {
        buffer_.push_back(ascii_lower(static_cast<char>(c())));
        state_ = State::Scheme;
    } else if (!overridden()) {
        // Input that starts with no letter can only be relative; the pointer steps back so the no
        // scheme state rereads the first byte.
        state_ = State::NoScheme;
        --pointer_;
    } else {
        return failure("scheme-invalid");
    }
    return Flow::Continue;
}

Step Parser::scheme() {
    const int ch = c();
    if (is_ascii_alphanumeric(ch) || ch == '+' || ch == '-' || ch == '.') {
        buffer_.push_back(ascii_lower(static_cast<char>(ch)));
        return Flow::Continue;
    }
    if (ch == ':') {
        if (overridden()) {
            // A setter may not move a URL between special and non-special schemes, nor to
            // "file" while it has credentials, a port or an empty host.
            if (is_special_scheme(url_.scheme) != is_special_scheme(buffer_)) {
                // Each rejected setter value returns without error and leaves the URL unchanged,
                // since url_.scheme is assigned only after these checks.
                return Flow::Return;
            }
            if ((url_.includes_credentials() || url_.port) && buffer_ == "file") {
                return Flow::Return;
            }
            if (url_.scheme == "file" && url_.host && url_.host->empty()) {
                return Flow::Return;
            }
        }
        url_.scheme = buffer_;
        if (overridden()) {
            if (url_.port && url_.port == default_port(url_.scheme)) {
                url_.port.reset();
            }
            return Flow::Return;
        }
        buffer_.clear();
        // The order matters: file first, then a special scheme equal to the base's, which may
        // resolve relatively, then other special schemes, which need an authority.
        if (url_.scheme == "file") {
            state_ = State::File;
        } else if (special() && base_ != nullptr && base_->scheme == url_.scheme) {
            state_ = State::SpecialRelativeOrAuthority;
        } else if (special()) {
            state_ = State::SpecialAuthoritySlashes;
        } else if (remaining_starts_with("/")) {
            state_ = State::PathOrAuthority;
            ++pointer_;
        } else {
            // Without a '/', as in "mailto:x", the rest is an opaque path.
            url_.path.clear();
            url_.opaque_path.clear();
            url_.has_opaque_path = true;
            state_ = State::OpaquePath;
        }
        return Flow::Continue;
    }
    if (!overridden()) {
        // A byte no scheme allows before any ':', as in "a/b", means there was no scheme; the
        // buffered letters are dropped and reread as a relative reference.
        buffer_.clear();
        state_ = State::NoScheme;
        pointer_ = -1;  // start over from the first code point
        return Flow::Continue;
    }
    return failure("scheme-invalid");
}

Step Parser::no_scheme() {
    // Against a base with an opaque path only a fragment can resolve. "#x" against "mailto:a"
    // copies the base and continues in the fragment state, with the '#' already consumed.
    const bool fragment_only = c() == '#';
    if (base_ == nullptr || (base_->has_opaque_path && !fragment_only)) {
        return failure("missing-scheme-non-relative-URL");
    }
    if (base_->has_opaque_path) {
        url_.scheme = base_->scheme;
        url_.path = base_->path;
        url_.opaque_path = base_->opaque_path;
        url_.has_opaque_path = true;
        url_.query = base_->query;
        url_.fragment = std::string();
        state_ = State::Fragment;
    } else if (base_->scheme != "file") {
        state_ = State::Relative;
        --pointer_;
    } else {
        state_ = State::File;
        --pointer_;
    }
    return Flow::Continue;
}

}  // namespace kandrel::url::detail
