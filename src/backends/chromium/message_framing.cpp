/*
 * Cuts a NUL-ended message stream into messages, whatever the chunk boundaries, and repairs the
 * browser's escaped JSON text for a strict parser. Between feed calls, buffer_ keeps the
 * unfinished tail, so one message may arrive over many chunks. skipping_ carries the state of an
 * oversized message until its NUL arrives. replace_lone_surrogate_escapes is separate from the
 * framing and rewrites the text of one message.
 */
#include "src/backends/chromium/message_framing.hpp"

#include <algorithm>
#include <optional>

namespace kandrel::chromium {

void MessageFraming::feed(std::span<const char> bytes,
                          const std::function<void(std::string)>& message,
                          const std::function<void()>& oversized) {
    while (!bytes.empty()) {
        const auto end = std::find(bytes.begin(), bytes.end(), '\0');
        const auto taken = static_cast<std::size_t>(end - bytes.begin());
        if (!skipping_) {
            // The limit is checked before appending, so buffer_ never holds more than limit_
            // bytes. With a limit of 10, 6 bytes held and 5 more arriving, the message switches to
            // skipping and its bytes are freed.
            if (buffer_.size() + taken > limit_) {
                skipping_ = true;
                buffer_.clear();
                buffer_.shrink_to_fit();
            } else {
                buffer_.append(bytes.data(), taken);
            }
        }
        // No NUL in this chunk: the partial message waits in buffer_, or stays skipped, until the
        // next feed.
        if (end == bytes.end()) {
            return;
        }
        if (skipping_) {
            skipping_ = false;
            oversized();
        } else {
            std::string done;
            done.swap(buffer_);
            message(std::move(done));
        }
        // Steps past the NUL. A NUL as the chunk's last byte leaves an empty span and ends the
        // loop.
        bytes = bytes.subspan(taken + 1);
    }
}

namespace {

// The value of "\uXXXX" at `at` (the backslash), when it is one.
std::optional<unsigned> escape_value(std::string_view text, std::size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') {
        return std::nullopt;
    }
    unsigned value = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const char c = text[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    return value;
}

bool is_high(unsigned v) {
    return v >= 0xD800 && v <= 0xDBFF;
}
bool is_low(unsigned v) {
    return v >= 0xDC00 && v <= 0xDFFF;
}

}  // namespace

std::string replace_lone_surrogate_escapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // A backslash as the last character has nothing after it to form an escape, so it is
        // copied as it is.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out.push_back(text[i]);
            ++i;
            continue;
        }
        const auto value = escape_value(text, i);
        if (!value) {
            // Another escape: copied whole, so that "\\u" is never read as an escape.
            out.append(text.substr(i, 2));
            i += 2;
            continue;
        }
        if (is_high(*value)) {
            const auto next = escape_value(text, i + 6);
            if (next && is_low(*next)) {
                out.append(text.substr(i, 12));
                i += 12;
                continue;
            }
            out += "\\uFFFD";
        } else if (is_low(*value)) {
            out += "\\uFFFD";
        } else {
            out.append(text.substr(i, 6));
        }
        i += 6;
    }
    return out;
}

}  // namespace kandrel::chromium
