/*
 * Checks one IDNA label against the validity criteria and, separately, against the bidi rule.
 * check_label runs the label-wide tests first: NFC for punycode-decoded labels, the xn-- prefix,
 * full stops and a leading mark. It then walks each code point through status_allowed and, for
 * ZWNJ and ZWJ, through joiner_allowed. is_bidi_domain_label decides whether the domain is a bidi
 * one, and the header has check_bidi_label apply to every label of such a domain. Each check
 * returns a short reason for the first failure, or nullopt on success.
 */
#include "support/url/idna_validity.hpp"

#include "support/url/normalize.hpp"
#include "support/url/unicode_properties.hpp"

namespace kandrel::url::detail {
namespace {

using unicode::BidiClass;
using unicode::JoiningType;

constexpr char32_t kZwnj = 0x200C;
constexpr char32_t kZwj = 0x200D;
// Canonical combining class looked for on the character before a joiner; a preceding character of
// this class permits either joiner.
constexpr std::uint8_t kVirama = 9;

// RFC 5892, appendix A.1 and A.2.
bool joiner_allowed(std::u32string_view label, std::size_t i) {
    // A joiner right after a virama-class character is allowed whatever the joining types are, so
    // this test comes before the ZWJ rejection. At i == 0 there is no preceding character and the
    // test is skipped.
    if (i > 0 && unicode::combining_class(label[i - 1]) == kVirama) {
        return true;
    }
    // Without a virama before it, ZWJ has no other permitted context; only ZWNJ goes on to the
    // joining-type rule.
    if (label[i] == kZwj) {
        return false;
    }
    // (Joining_Type:{L,D})(Joining_Type:T)* ZWNJ (Joining_Type:T)*(Joining_Type:{R,D})
    std::size_t before = i;
    // Starts as U so that a ZWNJ at the start of the label, or one preceded only by transparent
    // characters, fails the L/D test below.
    JoiningType left = JoiningType::U;
    // Walks left past transparent (T) characters to the first other one; in L T T ZWNJ, left ends
    // as L.
    while (before > 0) {
        left = unicode::joining_type(label[--before]);
        if (left != JoiningType::T) {
            break;
        }
    }
    if (left != JoiningType::L && left != JoiningType::D) {
        return false;
    }
    // Also stays U when nothing non-transparent follows, so a ZWNJ at the end fails.
    JoiningType right = JoiningType::U;
    for (std::size_t after = i + 1; after < label.size(); ++after) {
        right = unicode::joining_type(label[after]);
        if (right != JoiningType::T) {
            break;
        }
    }
    return right == JoiningType::R || right == JoiningType::D;
}

bool status_allowed(char32_t c, bool use_std3) {
    const unicode::IdnaStatus status = unicode::idna_status(c);
    // Only the Valid and Deviation statuses pass; deviation characters are kept, as
    // nontransitional processing requires.
    if (status != unicode::IdnaStatus::Valid && status != unicode::IdnaStatus::Deviation) {
        return false;
    }
    // With STD3 rules, ASCII narrows further: 'A' or '_' fails here, while non-ASCII code points
    // are not affected.
    if (use_std3 && c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    }
    return true;
}

}  // namespace

std::optional<std::string> check_label(std::u32string_view label, bool decoded, bool use_std3) {
    // Labels not decoded from punycode come out of the NFC step of processing already.
    if (decoded && to_nfc(label) != label) {
        return "label not in NFC";
    }
    if (label.starts_with(U"xn--")) {
        return "label starts with xn--";
    }
    if (label.find(U'.') != std::u32string_view::npos) {
        return "label contains a full stop";
    }
    // An empty label passes this test and the loop below, so it yields nullopt.
    if (!label.empty() && unicode::is_mark(label.front())) {
        return "label starts with a combining mark";
    }
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (!status_allowed(label[i], use_std3)) {
            return "disallowed code point";
        }
        // The joiner check runs after the status check at the same index, so a disallowed code
        // point is reported first.
        if ((label[i] == kZwnj || label[i] == kZwj) && !joiner_allowed(label, i)) {
            return "joiner out of context";
        }
    }
    return std::nullopt;
}

bool is_bidi_domain_label(std::u32string_view label) {
    for (const char32_t c : label) {
        const BidiClass bidi = unicode::bidi_class(c);
        // One R, AL or AN code point anywhere is enough to make the label a bidi one.
        if (bidi == BidiClass::R || bidi == BidiClass::AL || bidi == BidiClass::AN) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> check_bidi_label(std::u32string_view label) {
    // An empty label passes all six rules.
    if (label.empty()) {
        return std::nullopt;
    }
    const BidiClass first = unicode::bidi_class(label.front());
    // The first character fixes the direction: R or AL makes the label right-to-left, L makes it
    // left-to-right, and anything else fails rule 1.
    const bool rtl = first == BidiClass::R || first == BidiClass::AL;
    if (!rtl && first != BidiClass::L) {
        return "bidi rule 1";
    }
    bool has_en = false;
    bool has_an = false;
    std::optional<BidiClass> last;  // the last class other than NSM
    for (const char32_t c : label) {
        const BidiClass bidi = unicode::bidi_class(c);
        switch (bidi) {
            case BidiClass::EN:
                has_en = true;
                break;
            case BidiClass::AN:
                has_an = true;
                break;
            default:
                break;
        }
        // Classes allowed in either direction; right-to-left labels add R, AL and AN,
        // left-to-right labels add L.
        const bool common = bidi == BidiClass::EN || bidi == BidiClass::ES ||
                            bidi == BidiClass::CS || bidi == BidiClass::ET ||
                            bidi == BidiClass::ON || bidi == BidiClass::BN ||
                            bidi == BidiClass::NSM;
        const bool allowed =
            common || (rtl ? bidi == BidiClass::R || bidi == BidiClass::AL || bidi == BidiClass::AN
                           : bidi == BidiClass::L);
        if (!allowed) {
            return rtl ? "bidi rule 2" : "bidi rule 5";
        }
        // NSMs are skipped when judging the end, so a label ending in a letter followed by marks
        // is judged by that letter.
        if (bidi != BidiClass::NSM) {
            last = bidi;
        }
    }
    // Rule 3 needs a right-to-left label to end, NSMs aside, in R, AL, EN or AN; rule 4 forbids EN
    // and AN together, so an AL letter with both an EN digit and an AN digit fails.
    if (rtl) {
        if (last != BidiClass::R && last != BidiClass::AL && last != BidiClass::EN &&
            last != BidiClass::AN) {
            return "bidi rule 3";
        }
        if (has_en && has_an) {
            return "bidi rule 4";
        }
    } else if (last != BidiClass::L && last != BidiClass::EN) {
        // Rule 6: a left-to-right label must end, NSMs aside, in L or EN.
        return "bidi rule 6";
    }
    return std::nullopt;
}

}  // namespace kandrel::url::detail
