/*
 * Parses a semantic version in one forward pass by byte index: major, minor and patch numbers
 * joined by dots, then optional pre-release and build-metadata identifier lists. Each Parser
 * helper records the first problem in error_ and returns false, and parse() returns that stored
 * error, so exactly the first fault is reported with its byte position. VersionError's message and
 * debug text are assembled from part_name, kind_name and quoted_character.
 */
#include "support/semver/parse_version.hpp"

#include <cstdint>
#include <limits>
#include <optional>

#include "support/text/utf8.hpp"

namespace kandrel::semver {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Used only by the debug text; the final return covers values outside the enumerators.
std::string_view kind_name(VersionErrorKind kind) {
    switch (kind) {
        case VersionErrorKind::Empty:
            return "Empty";
        case VersionErrorKind::UnexpectedEnd:
            return "UnexpectedEnd";
        case VersionErrorKind::UnexpectedCharacter:
            return "UnexpectedCharacter";
        case VersionErrorKind::LeadingZero:
            return "LeadingZero";
        case VersionErrorKind::Overflow:
            return "Overflow";
        case VersionErrorKind::EmptyIdentifier:
            return "EmptyIdentifier";
    }
    return "Unknown";
}

// A character between single quotes, with quotes, backslashes and control characters escaped.
std::string quoted_character(char32_t c) {
    std::string out = "'";
    switch (c) {
        case U'\'':
            out += "\\'";
            break;
        case U'\\':
            out += "\\\\";
            break;
        case U'\n':
            out += "\\n";
            break;
        case U'\r':
            out += "\\r";
            break;
        case U'\t':
            out += "\\t";
            break;
        case U'\0':
            out += "\\0";
            break;
        default:
            if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
                constexpr char kHex[] = "0123456789abcdef";
                std::string hex;
                for (char32_t rest = c; rest != 0; rest >>= 4) {
                    hex.insert(hex.begin(), kHex[rest & 0xF]);
                }
                out += "\\u{" + hex + "}";
            } else {
                text::append_utf8(out, c);
            }
    }
    out += '\'';
    return out;
}

class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::expected<Version, VersionError> parse() {
        if (text_.empty()) {
            return std::unexpected(fail(VersionErrorKind::Empty, VersionPart::Major, 0));
        }
        Version version;
        // The short-circuit chain stops at the first failing step, which has already stored its
        // error in error_.
        if (!number(VersionPart::Major, version.major) ||
            !dot(VersionPart::Major, VersionPart::Minor) ||
            !number(VersionPart::Minor, version.minor) ||
            !dot(VersionPart::Minor, VersionPart::Patch) ||
            !number(VersionPart::Patch, version.patch)) {
            return std::unexpected(*error_);
        }
        // After the patch number only "-", "+" or the end may follow; "1.2.3x" fails on 'x' in the
        // patch part at position 5.
        if (!at_end() && peek() != '-' && peek() != '+') {
            return std::unexpected(unexpected_character(VersionPart::Patch));
        }
        if (!at_end() && peek() == '-' && !identifiers(VersionPart::PreRelease, version.pre)) {
            return std::unexpected(*error_);
        }
        // Both lists stop only at the end of the text or, for the pre-release, at "+".
        if (!at_end() && !identifiers(VersionPart::BuildMetadata, version.build)) {
            return std::unexpected(*error_);
        }
        // An empty build list never reaches here, since identifiers() rejects a lone "+" as
        // EmptyIdentifier.
        return version;
    }

  private:
    bool at_end() const { return pos_ >= text_.size(); }
    // No bounds check: every caller tests at_end() first.
    char peek() const { return text_[pos_]; }

    VersionError fail(VersionErrorKind kind, VersionPart part, std::size_t position) {
        error_ = VersionError{kind, part, position};
        return *error_;
    }

    VersionError unexpected_character(VersionPart part) {
        error_ = VersionError{VersionErrorKind::UnexpectedCharacter, part, pos_,
                              text::decode_code_point(text_.substr(pos_)).value};
        return *error_;
    }

    bool number(VersionPart part, std::uint64_t& out) {
        if (at_end()) {
            fail(VersionErrorKind::UnexpectedEnd, part, pos_);
            return false;
        }
        if (!is_digit(peek())) {
            unexpected_character(part);
            return false;
        }
        const std::size_t start = pos_;
        // A "0" followed by another digit is rejected before any digits are read, while "0" alone
        // is accepted; "01.2.3" fails with LeadingZero in the major part at position 0.
        if (peek() == '0' && pos_ + 1 < text_.size() && is_digit(text_[pos_ + 1])) {
            fail(VersionErrorKind::LeadingZero, part, start);
            return false;
        }
        std::uint64_t value = 0;
        constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
        for (; !at_end() && is_digit(peek()); ++pos_) {
            const auto digit = static_cast<std::uint64_t>(peek() - '0');
            // Tests value * 10 + digit <= max without overflowing. With value 1844674407370955161,
            // digit 5 passes because (max - 5) / 10 equals that value, giving exactly max; digit 6
            // fails because (max - 6) / 10 is one less. The error points at the number's start.
            if (value > (kMax - digit) / 10) {
                fail(VersionErrorKind::Overflow, part, start);
                return false;
            }
            value = value * 10 + digit;
        }
        out = value;
        return true;
    }

    // The "." after `part`; the end of the text there means that `next` is missing.
    bool dot(VersionPart part, VersionPart next) {
        // Running out of text after a number blames the missing next part: "1.2" gives
        // UnexpectedEnd for the patch number at position 3.
        if (at_end()) {
            fail(VersionErrorKind::UnexpectedEnd, next, pos_);
            return false;
        }
        if (peek() != '.') {
            unexpected_character(part);
            return false;
        }
        ++pos_;
        return true;
    }

    // Called at the "-" or "+" that opens the list.
    bool identifiers(VersionPart part, std::vector<std::string>& out) {
        const bool pre_release = part == VersionPart::PreRelease;
        // pos_ starts on the "-" or "+" that opens the list, so it is skipped first.
        ++pos_;
        while (true) {
            const std::size_t start = pos_;
            while (!at_end() && is_identifier_char(peek())) {
                ++pos_;
            }
            if (pos_ == start) {
                // An empty segment is EmptyIdentifier only before a terminator ("." or the end, or
                // "+" inside the pre-release); any other character is reported as unexpected.
                // "1.2.3-" gives EmptyIdentifier at 6, "1.2.3-a..b" gives it at 8, and "1.2.3-!"
                // gives an unexpected '!' at 6.
                const bool terminator = at_end() || peek() == '.' || (pre_release && peek() == '+');
                if (!terminator) {
                    unexpected_character(part);
                } else {
                    fail(VersionErrorKind::EmptyIdentifier, part, pos_);
                }
                return false;
            }
            const std::string_view identifier = text_.substr(start, pos_ - start);
            // Only all-digit pre-release identifiers are checked, so "0" and "0a" pass and build
            // metadata such as "001" is accepted; the error points at the identifier's start.
            if (pre_release && identifier.size() > 1 && identifier[0] == '0' &&
                identifier.find_first_not_of("0123456789") == std::string_view::npos) {
                fail(VersionErrorKind::LeadingZero, part, start);
                return false;
            }
            out.emplace_back(identifier);
            // In the pre-release a "+" ends the list with pos_ left on it, so parse() goes on to
            // the build metadata.
            if (at_end() || (pre_release && peek() == '+')) {
                return true;
            }
            // In build metadata this also rejects a second "+": "1.0.0+a+b" fails with an
            // unexpected '+' at position 7.
            if (peek() != '.') {
                unexpected_character(part);
                return false;
            }
            ++pos_;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::optional<VersionError> error_;
};

}  // namespace

std::string_view part_name(VersionPart part) {
    switch (part) {
        case VersionPart::Major:
            return "major version number";
        case VersionPart::Minor:
            return "minor version number";
        case VersionPart::Patch:
            return "patch version number";
        case VersionPart::PreRelease:
            return "pre-release identifier";
        case VersionPart::BuildMetadata:
            return "build metadata";
    }
    return "version";
}

// Empty returns at once with no position; every other kind ends with " at position N".
std::string VersionError::message() const {
    const std::string part_text(part_name(part));
    std::string text;
    switch (kind) {
        case VersionErrorKind::Empty:
            return "empty string, expected a semantic version";
        case VersionErrorKind::UnexpectedEnd:
            text = "unexpected end of input while parsing " + part_text;
            break;
        case VersionErrorKind::UnexpectedCharacter:
            text = "unexpected character " + quoted_character(character) + " while parsing " +
                   part_text;
            break;
        case VersionErrorKind::LeadingZero:
            text = "invalid leading zero in " + part_text;
            break;
        case VersionErrorKind::Overflow:
            // The literal is the largest std::uint64_t value, the same bound that number()
            // enforces.
            text = "value of " + part_text + " exceeds 18446744073709551615";
            break;
        case VersionErrorKind::EmptyIdentifier:
            text = "empty identifier segment in " + part_text;
            break;
    }
    return text + " at position " + std::to_string(position);
}

std::string VersionError::debug() const {
    std::string kind_text(kind_name(kind));
    // Only UnexpectedCharacter carries a meaningful character, so only that kind shows one.
    if (kind == VersionErrorKind::UnexpectedCharacter) {
        kind_text += "(" + quoted_character(character) + ")";
    }
    return "Error { kind: " + kind_text + ", part: \"" + std::string(part_name(part)) +
           "\", position: " + std::to_string(position) + " }";
}

std::expected<Version, VersionError> parse_version(std::string_view text) {
    // A new Parser for each call, so pos_ and error_ never carry over from one text to the next.
    return Parser(text).parse();
}

}  // namespace kandrel::semver
