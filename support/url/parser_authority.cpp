// Authority, host, hostname and port states.
#include "support/url/code_points.hpp"
#include "support/url/parser.hpp"
#include "support/url/percent_encoding.hpp"

namespace kandrel::url::detail {
namespace {

// The bytes the authority and host states do more with than buffer them ('\\' only for special
// URLs, but stopping early is harmless).
bool ends_authority_run(char c) {
    return c == '@' || c == '/' || c == '?' || c == '#' || c == '\\';
}
bool ends_host_run(char c) {
    return c == ':' || c == '/' || c == '?' || c == '#' || c == '\\' || c == '[' || c == ']';
}

}  // namespace

Step Parser::authority() {
    const int ch = c();
    if (ch == '@') {
        // A later '@' means the earlier one belonged to the userinfo. The buffer holds only the
        // bytes since that '@', and the inserted "%40" passes the loop unchanged because '%' is
        // not in the Userinfo set. Example: "a@b@h" gives username "a" at the first '@'; at the
        // second, "%40b" is appended to it, giving "a%40b".
        if (at_sign_seen_) {
            buffer_.insert(0, "%40");
        }
        at_sign_seen_ = true;
        for (const char byte : buffer_) {
            // Only the first ':' across all '@' runs splits username from password; any later ':'
            // goes into the password encoded as %3A.
            if (byte == ':' && !password_token_seen_) {
                password_token_seen_ = true;
                continue;
            }
            append_percent_encoded(password_token_seen_ ? url_.password : url_.username, byte,
                                   EncodeSet::Userinfo);
        }
        buffer_.clear();
        return Flow::Continue;
    }
    if (ch == kEof || ch == '/' || ch == '?' || ch == '#' || (ch == '\\' && special())) {
        if (at_sign_seen_ && buffer_.empty()) {
            return failure("host-missing");
        }
        pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
        buffer_.clear();
        state_ = State::Host;
        return Flow::Continue;
    }
    // Every byte up to the next one this state reacts to goes to the buffer unchanged: take
    // the run in one append.
    append_run(ends_authority_run);
    return Flow::Continue;
}

Step Parser::host() {
    const int ch = c();
    // A setter on a file URL hands host parsing to the file host state.
    if (overridden() && url_.scheme == "file") {
        --pointer_;
        state_ = State::FileHost;
        return Flow::Continue;
    }
    // Inside brackets a ':' belongs to an IPv6 literal, not the port; both bracket bytes stay in
    // the buffer for parse_host.
    if (ch == ':' && !inside_brackets_) {
        if (buffer_.empty()) {
            return failure("host-missing");
        }
        // The hostname setter takes no port, so a ':' outside brackets rejects the whole value.
        if (state_override_ == State::Hostname) {
            return failure("hostname-with-port");
        }
        auto parsed = parse_host(buffer_, !special());
        if (!parsed) {
            return std::unexpected(parsed.error());
        }
        url_.host = std::move(*parsed);
        buffer_.clear();
        state_ = State::Port;
        return Flow::Continue;
    }
    if (ch == kEof || ch == '/' || ch == '?' || ch == '#' || (ch == '\\' && special())) {
        --pointer_;
        if (special() && buffer_.empty()) {
            return failure("host-missing");
        }
        // A setter may not empty the host of a URL that still carries credentials or a port; the
        // URL is left as it was.
        if (overridden() && buffer_.empty() && (url_.includes_credentials() || url_.port)) {
            return Flow::Return;
        }
        auto parsed = parse_host(buffer_, !special());
        if (!parsed) {
            return std::unexpected(parsed.error());
        }
        url_.host = std::move(*parsed);
        buffer_.clear();
        state_ = State::PathStart;
        // A setter stops once the host is stored, leaving path, query and fragment untouched.
        return overridden() ? Flow::Return : Flow::Continue;
    }
    if (ch == '[') {
        inside_brackets_ = true;
    } else if (ch == ']') {
        inside_brackets_ = false;
    } else {
        append_run(ends_host_run);
        return Flow::Continue;
    }
    buffer_.push_back(static_cast<char>(ch));
    return Flow::Continue;
}

Step Parser::port() {
    const int ch = c();
    // Digits are only buffered; the value is computed once the port ends.
    if (is_ascii_digit(ch)) {
        buffer_.push_back(static_cast<char>(ch));
        return Flow::Continue;
    }
    // Under a setter any non-digit ends the port, so "8080abc" sets 8080 and ignores the rest.
    if (ch == kEof || ch == '/' || ch == '?' || ch == '#' || (ch == '\\' && special()) ||
        overridden()) {
        if (!buffer_.empty()) {
            unsigned long value = 0;
            // The bound is checked after each digit, so the value stays small and leading zeros
            // cost nothing: "0080" yields 80, while "65536" fails on its last digit.
            for (const char digit : buffer_) {
                value = value * 10 + static_cast<unsigned long>(digit - '0');
                if (value > 65535) {
                    return failure("port-out-of-range");
                }
            }
            const auto port = static_cast<std::uint16_t>(value);
            if (port == default_port(url_.scheme)) {
                url_.port.reset();
            } else {
                url_.port = port;
            }
            buffer_.clear();
            if (overridden()) {
                return Flow::Return;
            }
        }
        // A setter value with no leading digit is rejected. Without a setter, an empty port such
        // as "h:/" leaves the port as it was.
        if (overridden()) {
            return failure("port-invalid");
        }
        state_ = State::PathStart;
        --pointer_;
        return Flow::Continue;
    }
    return failure("port-invalid");
}

}  // namespace kandrel::url::detail
