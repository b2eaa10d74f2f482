#pragma once
// Reading a Semantic Versioning 2.0.0 version from text.
//
// Grammar: three decimal numbers separated by "." (no leading zeros, "0" alone is fine, each
// within unsigned 64 bits); then optionally "-" and dot-separated pre-release identifiers
// (non-empty, [0-9A-Za-z-], numeric ones without leading zeros); then optionally "+" and
// dot-separated build-metadata identifiers (non-empty, [0-9A-Za-z-], leading zeros allowed);
// nothing after. No whitespace anywhere.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "support/semver/version.hpp"

namespace kandrel::semver {

enum class VersionErrorKind {
    Empty,                // the text is empty
    UnexpectedEnd,        // the text ends where `part` should begin
    UnexpectedCharacter,  // `character` is not allowed where it stands, in or after `part`
    LeadingZero,          // a number (or numeric pre-release identifier) starts with "0"
    Overflow,             // a version number does not fit in 64 bits
    EmptyIdentifier,      // two dots in a row, or a "-", "+" or "." with no identifier after it
};

enum class VersionPart { Major, Minor, Patch, PreRelease, BuildMetadata };

// "major version number", "minor version number", "patch version number",
// "pre-release identifier", "build metadata".
std::string_view part_name(VersionPart part);

struct VersionError {
    VersionErrorKind kind;
    VersionPart part;
    std::size_t position;    // byte offset in the text, from 0, of the fault or the part's start
    char32_t character = 0;  // for UnexpectedCharacter: the code point there (U+FFFD if ill-formed)

    // Plain form: "invalid leading zero in minor version number at position 2".
    std::string message() const;
    // Debug form, for failure reports:
    // Error { kind: LeadingZero, part: "minor version number", position: 2 }
    // Error { kind: UnexpectedCharacter('x'), part: "major version number", position: 1 }
    std::string debug() const;

    bool operator==(const VersionError&) const = default;
};

std::expected<Version, VersionError> parse_version(std::string_view text);

}  // namespace kandrel::semver
