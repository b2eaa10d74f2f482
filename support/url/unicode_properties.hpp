// Lookups in the generated Unicode tables (idna_tables.cpp), for domain to ASCII.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kandrel::url::unicode {

// Status values of the UTS #46 IDNA mapping table (the order of the generator).
enum class IdnaStatus : std::uint8_t { Valid, Ignored, Mapped, Deviation, Disallowed };

enum class BidiClass : std::uint8_t {
    L,
    R,
    AL,
    EN,
    ES,
    ET,
    AN,
    CS,
    NSM,
    BN,
    B,
    S,
    WS,
    ON,
    LRE,
    LRO,
    RLE,
    RLO,
    PDF,
    LRI,
    RLI,
    FSI,
    PDI
};

enum class JoiningType : std::uint8_t { U, C, D, L, R, T };

// Appends the mapping of `c` to `out` (the code point itself unless mapped or ignored) and
// returns its status. Deviations are not mapped: processing is never transitional.
IdnaStatus idna_map(char32_t c, std::u32string& out);
IdnaStatus idna_status(char32_t c);

std::uint8_t combining_class(char32_t c);
// The full canonical decomposition, empty when `c` has none (Hangul syllables excluded).
std::u32string_view canonical_decomposition(char32_t c);
// The primary composite of the pair (Hangul syllables excluded).
std::optional<char32_t> primary_composite(char32_t first, char32_t second);
bool is_mark(char32_t c);
BidiClass bidi_class(char32_t c);
JoiningType joining_type(char32_t c);
// Whether the tables' Unicode version assigns `c`; the tables know nothing newer.
bool is_assigned(char32_t c);
// Whether `c` is allowed by the newer IDNA mapping table but unknown to the tables' Unicode
// version, which makes it disallowed here.
bool is_newer_than_tables(char32_t c);
std::string_view unicode_version();
std::string_view idna_mapping_version();

}  // namespace kandrel::url::unicode
