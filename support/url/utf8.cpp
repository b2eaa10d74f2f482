/*
 * Converts between UTF-8 bytes and code points. One templated decoder hands each scalar value, or
 * U+FFFD, to a callback. utf8_decode collects those into a string, while utf8_sanitize re-encodes
 * them at once through utf8_append. utf8_encode only encodes. Sanitizing copies all-ASCII input
 * without decoding it.
 */
#include "support/url/utf8.hpp"

#include <cstdint>

namespace kandrel::url::detail {
namespace {

// The decoder of the Encoding Standard; `emit` receives each scalar value or U+FFFD.
template <typename Emit>
void decode(std::string_view bytes, Emit&& emit) {
    char32_t code_point = 0;
    int needed = 0;
    int seen = 0;
    // lower and upper bound the next continuation byte. They narrow only for the first
    // continuation after E0, ED, F0 or F4, which rejects overlong forms, surrogates and values
    // above U+10FFFF. They return to 80..BF after each accepted byte.
    unsigned lower = 0x80;
    unsigned upper = 0xBF;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned byte = static_cast<unsigned char>(bytes[i]);
        if (needed == 0) {
            ++i;
            if (byte <= 0x7F) {
                emit(static_cast<char32_t>(byte));
            } else if (byte >= 0xC2 && byte <= 0xDF) {
                needed = 1;
                code_point = byte & 0x1F;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                lower = byte == 0xE0 ? 0xA0 : 0x80;
                upper = byte == 0xED ? 0x9F : 0xBF;
                needed = 2;
                code_point = byte & 0xF;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                lower = byte == 0xF0 ? 0x90 : 0x80;
                upper = byte == 0xF4 ? 0x8F : 0xBF;
                needed = 3;
                code_point = byte & 0x7;
            } else {
                // C0, C1, F5..FF and stray continuation bytes each become one U+FFFD on their own.
                emit(kReplacement);
            }
            continue;
        }
        // For example, E0 80 gives two U+FFFD: 80 is below A0, so the first is emitted, and then
        // 80 is read again as a lone lead byte.
        if (byte < lower || byte > upper) {
            // The byte is not consumed: it starts the next sequence.
            code_point = 0;
            needed = 0;
            seen = 0;
            lower = 0x80;
            upper = 0xBF;
            emit(kReplacement);
            continue;
        }
        ++i;
        lower = 0x80;
        upper = 0xBF;
        // Each continuation adds six bits. For E2 82 AC: 2, then 0x82, then 0x20AC.
        code_point = (code_point << 6) | (byte & 0x3F);
        if (++seen == needed) {
            emit(code_point);
            code_point = 0;
            needed = 0;
            seen = 0;
        }
    }
    // A sequence cut off by the end of input yields one final U+FFFD.
    if (needed != 0) {
        emit(kReplacement);
    }
}

}  // namespace

std::u32string utf8_decode(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    decode(bytes, [&out](char32_t c) { out.push_back(c); });
    return out;
}

// Encodes by magnitude alone; the output is well-formed only for scalar values, which is all the
// decoder emits.
void utf8_append(std::string& out, char32_t c) {
    const auto unit = [](std::uint32_t v) {
        return static_cast<char>(static_cast<unsigned char>(v));
    };
    const std::uint32_t v = c;
    if (v < 0x80) {
        out.push_back(unit(v));
    } else if (v < 0x800) {
        out.push_back(unit(0xC0 | (v >> 6)));
        out.push_back(unit(0x80 | (v & 0x3F)));
    } else if (v < 0x10000) {
        out.push_back(unit(0xE0 | (v >> 12)));
        out.push_back(unit(0x80 | ((v >> 6) & 0x3F)));
        out.push_back(unit(0x80 | (v & 0x3F)));
    } else {
        out.push_back(unit(0xF0 | (v >> 18)));
        out.push_back(unit(0x80 | ((v >> 12) & 0x3F)));
        out.push_back(unit(0x80 | ((v >> 6) & 0x3F)));
        out.push_back(unit(0x80 | (v & 0x3F)));
    }
}

std::string utf8_encode(std::u32string_view code_points) {
    std::string out;
    // One byte per code point is only a lower bound; longer encodings grow the string.
    out.reserve(code_points.size());
    for (const char32_t c : code_points) {
        utf8_append(out, c);
    }
    return out;
}

std::string utf8_sanitize(std::string_view bytes) {
    bool ascii = true;
    for (const char b : bytes) {
        if (static_cast<unsigned char>(b) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // ASCII bytes are always valid UTF-8, so they come back unchanged.
    if (ascii) {
        return std::string(bytes);
    }
    std::string out;
    out.reserve(bytes.size());
    decode(bytes, [&out](char32_t c) { utf8_append(out, c); });
    return out;
}

}  // namespace kandrel::url::detail
