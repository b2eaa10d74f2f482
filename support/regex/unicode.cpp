/*
 * Code-point helpers over UTF-8 and the generated Unicode tables: a strict decoder that reads each
 * ill-formed byte as one U+FFFD, a backward step consistent with it, an encoder, and lookups for
 * identifier characters and simple case folding. The tables are searched with std::upper_bound and
 * std::lower_bound, so they must be sorted by lower bound or by source code point.
 */
#include "support/regex/unicode.hpp"

#include <algorithm>

#include "support/regex/unicode_tables.hpp"

namespace kandrel::regex {
namespace {

// upper_bound finds the first range whose lo exceeds cp, so only the range just before it can hold
// cp. Example with ranges 10-20 and 30-40: cp 35 lands past the end, the previous range is 30-40
// and 35 <= 40 gives true; cp 25 looks at 10-20 and fails since 25 > 20.
bool in_ranges(const tables::CodePointRange* ranges, std::size_t size, char32_t cp) {
    const auto* end = ranges + size;
    const auto* it = std::upper_bound(
        ranges, end, cp,
        [](char32_t value, const tables::CodePointRange& r) { return value < r.lo; });
    return it != ranges && cp <= (it - 1)->hi;
}

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

Decoded decode_utf8(std::string_view text, std::size_t pos) {
    const auto byte_at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte_at(pos);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // Leads 0xC0 and 0xC1 are left out because they could only begin overlong two-byte forms, and
    // 0xF4 is the highest lead that can stay within U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return {kReplacementCharacter, 1, false};
    }
    // A sequence cut off by the end of the text consumes only its lead byte; the bytes after it
    // are then read as separate one-byte errors.
    if (pos + length > text.size()) {
        return {kReplacementCharacter, 1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char byte = byte_at(pos + i);
        if (!is_continuation(byte)) {
            return {kReplacementCharacter, 1, false};
        }
        cp = (cp << 6) | (byte & 0x3Fu);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF, and
    // surrogate code points, which UTF-8 may not encode.
    if (cp < minimum || cp > kMaxCodePoint || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return {kReplacementCharacter, 1, false};
    }
    return {cp, length, true};
}

std::size_t previous_code_point_start(std::string_view text, std::size_t pos) {
    // Step back over at most three continuation bytes, then check that the sequence found
    // really ends at `pos`; otherwise the byte before `pos` stands alone.
    std::size_t start = pos - 1;
    for (int i = 0; i < 3 && start > 0 && is_continuation(static_cast<unsigned char>(text[start]));
         ++i) {
        --start;
    }
    const Decoded d = decode_utf8(text, start);
    // Example: for E2 82 AC just before pos, start steps back to E2, which decodes with length 3
    // and ends at pos. For stray 82 AC with no lead, the decode fails and pos - 1 is returned,
    // matching how decode_utf8 reads each stray byte as its own U+FFFD.
    if (d.valid && start + d.length == pos) {
        return start;
    }
    return pos - 1;
}

// Picks the byte count from the magnitude alone; every value from 0x10000 up gets the four-byte
// form.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool is_identifier_start(char32_t cp) {
    if (cp < 0x80) {
        return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || cp == '$' || cp == '_';
    }
    return in_ranges(tables::kIdStart, tables::kIdStartSize, cp);
}

bool is_identifier_part(char32_t cp) {
    if (cp < 0x80) {
        return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') ||
               cp == '$' || cp == '_';
    }
    // U+200C and U+200D are accepted in addition to the ID_Continue table.
    return cp == 0x200C || cp == 0x200D ||
           in_ranges(tables::kIdContinue, tables::kIdContinueSize, cp);
}

// ASCII folds inline, with only A-Z changing; other code points come from the fold table, and a
// code point without an entry folds to itself.
char32_t simple_fold(char32_t cp) {
    if (cp < 0x80) {
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    }
    const auto* begin = tables::kSimpleFold;
    const auto* end = begin + tables::kSimpleFoldSize;
    const auto* it = std::lower_bound(
        begin, end, cp, [](const tables::FoldPair& p, char32_t value) { return p.from < value; });
    return (it != end && it->from == cp) ? it->to : cp;
}

}  // namespace kandrel::regex
