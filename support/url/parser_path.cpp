// Path start, path, opaque path, query and fragment states.
#include <algorithm>

#include "support/url/code_points.hpp"
#include "support/url/parser.hpp"
#include "support/url/percent_encoding.hpp"

namespace kandrel::url::detail {
namespace {

bool is_single_dot_segment(std::string_view s) {
    return s == "." ||
           (s.size() == 3 && s[0] == '%' && s[1] == '2' && (s[2] == 'e' || s[2] == 'E'));
}

bool is_double_dot_segment(std::string_view s) {
    // Only these lengths can match: no lower-cased copy of every other segment.
    if (s.size() != 2 && s.size() != 4 && s.size() != 6) {
        return false;
    }
    const std::string lower = to_ascii_lower(s);
    return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

}  // namespace

Step Parser::path_start() {
    const int ch = c();
    if (special()) {
        state_ = State::Path;
        if (ch != '/' && ch != '\\') {
            --pointer_;
        }
    } else if (!overridden() && ch == '?') {
        url_.query = std::string();
        state_ = State::Query;
    } else if (!overridden() && ch == '#') {
        url_.fragment = std::string();
        state_ = State::Fragment;
    } else if (ch != kEof) {
        state_ = State::Path;
        if (ch != '/') {
            --pointer_;
        }
    } else if (overridden() && !url_.host) {
        url_.path.emplace_back();
    }
    return Flow::Continue;
}

Step Parser::path() {
    const int ch = c();
    const bool slash = ch == '/' || (ch == '\\' && special());
    if (ch == kEof || slash || (!overridden() && (ch == '?' || ch == '#'))) {
        if (is_double_dot_segment(buffer_)) {
            shorten_path();
            if (!slash) {
                url_.path.emplace_back();
            }
        } else if (is_single_dot_segment(buffer_)) {
            if (!slash) {
                url_.path.emplace_back();
            }
        } else {
            if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer_)) {
                buffer_[1] = ':';
            }
            url_.path.push_back(buffer_);
        }
        buffer_.clear();
        if (ch == '?') {
            url_.query = std::string();
            state_ = State::Query;
        } else if (ch == '#') {
            url_.fragment = std::string();
            state_ = State::Fragment;
        }
        return Flow::Continue;
    }
    // The bytes up to the next one this state reacts to are each only encoded: take them in
    // one loop. Letters and digits are in no encode set.
    const std::size_t end = std::min(
        input_.find_first_of("/\\?#", static_cast<std::size_t>(pointer_) + 1), input_.size());
    for (auto i = static_cast<std::size_t>(pointer_); i < end; ++i) {
        const char byte = input_[i];
        if (is_ascii_alphanumeric(static_cast<unsigned char>(byte))) {
            buffer_.push_back(byte);
        } else {
            append_percent_encoded(buffer_, byte, EncodeSet::Path);
        }
    }
    pointer_ = static_cast<std::ptrdiff_t>(end) - 1;
    return Flow::Continue;
}

Step Parser::opaque_path() {
    const int ch = c();
    if (ch == '?') {
        url_.query = std::string();
        state_ = State::Query;
    } else if (ch == '#') {
        url_.fragment = std::string();
        state_ = State::Fragment;
    } else if (ch == ' ') {
        // A space before a query or fragment is encoded, so that it survives their removal.
        const bool before_delimiter = remaining_starts_with("?") || remaining_starts_with("#");
        url_.opaque_path += before_delimiter ? "%20" : " ";
    } else if (ch != kEof) {
        append_percent_encoded(url_.opaque_path, static_cast<char>(ch), EncodeSet::C0Control);
    }
    return Flow::Continue;
}

Step Parser::query() {
    const int ch = c();
    if ((!overridden() && ch == '#') || ch == kEof) {
        if (ch == '#') {
            url_.fragment = std::string();
            state_ = State::Fragment;
        }
        return Flow::Continue;
    }
    // With UTF-8 as the encoding, encoding the buffer at the end equals encoding as we go.
    if (!url_.query) {
        url_.query = std::string();
    }
    append_percent_encoded(*url_.query, static_cast<char>(ch),
                           special() ? EncodeSet::SpecialQuery : EncodeSet::Query);
    return Flow::Continue;
}

Step Parser::fragment() {
    const int ch = c();
    if (ch != kEof) {
        if (!url_.fragment) {
            url_.fragment = std::string();
        }
        append_percent_encoded(*url_.fragment, static_cast<char>(ch), EncodeSet::Fragment);
    }
    return Flow::Continue;
}

}  // namespace kandrel::url::detail
