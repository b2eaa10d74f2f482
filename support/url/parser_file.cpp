// The file states, with the Windows drive letter quirks.
#include "support/url/code_points.hpp"
#include "support/url/parser.hpp"

namespace kandrel::url::detail {

Step Parser::file() {
    // The host starts empty; the base branch below copies the base's host instead.
    url_.scheme = "file";
    url_.host = std::string();
    const int ch = c();
    if (ch == '/' || ch == '\\') {
        state_ = State::FileSlash;
        return Flow::Continue;
    }
    // Relative input resolves against a file base. Query or fragment input keeps the base path.
    // Input that starts with a drive letter clears the base path rather than shortening it, so the
    // base's own drive segment is not kept.
    if (base_ != nullptr && base_->scheme == "file") {
        url_.host = base_->host;
        url_.path = base_->path;
        url_.query = base_->query;
        continue_from_base_path(ch, starts_with_windows_drive_letter(from_pointer()));
        return Flow::Continue;
    }
    state_ = State::Path;
    --pointer_;
    return Flow::Continue;
}

Step Parser::file_slash() {
    const int ch = c();
    if (ch == '/' || ch == '\\') {
        state_ = State::FileHost;
        return Flow::Continue;
    }
    if (base_ != nullptr && base_->scheme == "file") {
        url_.host = base_->host;
        // For input such as "/b" against a base whose first segment is a drive letter, that
        // segment is kept before b.
        if (!starts_with_windows_drive_letter(from_pointer()) && !base_->path.empty() &&
            is_normalized_windows_drive_letter(base_->path[0])) {
            url_.path.push_back(base_->path[0]);
        }
    }
    state_ = State::Path;
    --pointer_;
    return Flow::Continue;
}

Step Parser::file_host() {
    const int ch = c();
    if (ch == kEof || ch == '/' || ch == '\\' || ch == '?' || ch == '#') {
        --pointer_;
        // A buffer that is a Windows drive letter becomes the first path segment, not a host,
        // except under a setter.
        if (!overridden() && is_windows_drive_letter(buffer_)) {
            // The buffer is kept: the path state takes it as the first segment.
            state_ = State::Path;
        } else if (buffer_.empty()) {
            url_.host = std::string();
            if (overridden()) {
                return Flow::Return;
            }
            state_ = State::PathStart;
        } else {
            auto parsed = parse_host(buffer_, !special());
            if (!parsed) {
                return std::unexpected(parsed.error());
            }
            url_.host = *parsed == "localhost" ? std::string() : std::move(*parsed);
            if (overridden()) {
                return Flow::Return;
            }
            buffer_.clear();
            state_ = State::PathStart;
        }
        return Flow::Continue;
    }
    buffer_.push_back(static_cast<char>(ch));
    return Flow::Continue;
}

}  // namespace kandrel::url::detail
