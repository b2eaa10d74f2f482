/*
 * Decodes and encodes UTF-8, replacing each maximal ill-formed subpart. decode_code_point is the
 * single decoding step. is_valid_utf8 and append_code_point_lossy step through input with it.
 * decode_utf8_lossy uses the first to return valid input unchanged and the second to rebuild
 * invalid input. append_utf8 encodes one code point and substitutes U+FFFD where no encoding
 * exists.
 */
#include "support/text/utf8.hpp"

namespace kandrel::text {

DecodedCodePoint decode_code_point(std::string_view bytes) noexcept {
    if (bytes.empty()) {
        return {kReplacementCharacter, 0, false};
    }
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) {
        // ASCII is a whole code point in one byte.
        return {lead, 1, true};
    }
    // The bounds of the first continuation byte narrow for E0, ED, F0 and F4: that is what
    // excludes overlong forms, surrogates and values above U+10FFFF.
    std::size_t continuations = 0;
    char32_t value = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    // C0 and C1 are left out as leads because they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2;
        value = lead & 0x0Fu;
        if (lead == 0xE0) {
            lower = 0xA0;
        } else if (lead == 0xED) {
            upper = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3;
        value = lead & 0x07u;
        if (lead == 0xF0) {
            lower = 0x90;
        } else if (lead == 0xF4) {
            upper = 0x8F;
        }
    } else {
        // A continuation byte (80..BF), C0, C1 or F5..FF cannot start a sequence, so exactly one
        // byte is replaced and consumed.
        return {kReplacementCharacter, 1, false};
    }
    std::size_t length = 1;
    for (; continuations > 0; --continuations, ++length) {
        if (length >= bytes.size()) {
            // When input ends mid-sequence, the bytes read so far form one ill-formed subpart.
            return {kReplacementCharacter, length, false};
        }
        const auto byte = static_cast<unsigned char>(bytes[length]);
        if (byte < lower || byte > upper) {
            // The out-of-range byte is not counted in length, so it starts the next decoding step:
            // F0 80 replaces F0 alone, and 80 is replaced separately after it.
            return {kReplacementCharacter, length, false};
        }
        // Only the first continuation byte has narrowed bounds; the rest take the full 80..BF
        // range.
        lower = 0x80;
        upper = 0xBF;
        // Six payload bits per byte: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (byte & 0x3Fu);
    }
    return {value, length, true};
}

bool is_valid_utf8(std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        // ASCII bytes skip the full decode.
        if (static_cast<unsigned char>(bytes[0]) < 0x80) {
            bytes.remove_prefix(1);
            continue;
        }
        const DecodedCodePoint decoded = decode_code_point(bytes);
        if (!decoded.valid) {
            return false;
        }
        bytes.remove_prefix(decoded.length);
    }
    return true;
}

std::string decode_utf8_lossy(std::string_view bytes) {
    if (is_valid_utf8(bytes)) {
        return std::string(bytes);
    }
    std::string out;
    // Only a hint: each replaced byte can grow to the three bytes of U+FFFD.
    out.reserve(bytes.size() + 8);
    while (!bytes.empty()) {
        append_code_point_lossy(out, bytes);
    }
    return out;
}

void append_code_point_lossy(std::string& out, std::string_view& bytes) {
    const DecodedCodePoint decoded = decode_code_point(bytes);
    if (decoded.valid) {
        // A well-formed sequence is copied as its original bytes, not re-encoded.
        out.append(bytes.substr(0, decoded.length));
    } else {
        append_utf8(out, kReplacementCharacter);
    }
    // On empty input the length is 0 and nothing is removed, hence the non-empty precondition.
    bytes.remove_prefix(decoded.length);
}

void append_utf8(std::string& out, char32_t code_point) {
    if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF) {
        code_point = kReplacementCharacter;
    }
    const auto byte = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    // The thresholds 0x80, 0x800 and 0x10000 pick one to four bytes; the lead byte's high bits
    // carry the length.
    if (code_point < 0x80) {
        byte(code_point);
    } else if (code_point < 0x800) {
        byte(0xC0 | (code_point >> 6));
        byte(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        byte(0xE0 | (code_point >> 12));
        byte(0x80 | ((code_point >> 6) & 0x3F));
        byte(0x80 | (code_point & 0x3F));
    } else {
        byte(0xF0 | (code_point >> 18));
        byte(0x80 | ((code_point >> 12) & 0x3F));
        byte(0x80 | ((code_point >> 6) & 0x3F));
        byte(0x80 | (code_point & 0x3F));
    }
}

}  // namespace kandrel::text
