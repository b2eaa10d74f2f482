// Domain to ASCII: UTS #46 processing and ToASCII with the options of the URL Standard
// (CheckHyphens false, CheckBidi and CheckJoiners true, nontransitional, IgnoreInvalidPunycode
// false, UseSTD3ASCIIRules and VerifyDnsLength = beStrict).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/url/code_points.hpp"
#include "support/url/idna_validity.hpp"
#include "support/url/normalize.hpp"
#include "support/url/punycode.hpp"
#include "support/url/unicode_properties.hpp"
#include "support/url/url.hpp"
#include "support/url/utf8.hpp"
#include "support/url/uts46.hpp"

namespace kandrel::url {
namespace {

// Every failure from the UTS 46 steps carries this prefix; forbidden code points found in
// domain_to_ascii use a reason without it.
std::unexpected<ParseError> fail(std::string_view detail) {
    return std::unexpected(ParseError{"domain-to-ASCII: " + std::string(detail)});
}

// Splits on every '.', keeping empty labels: "a..b" gives "a", "" and "b", "com." ends with an
// empty label, and an empty string gives one empty label.
std::vector<std::u32string> split_labels(const std::u32string& s) {
    std::vector<std::u32string> labels;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = s.find(U'.', start);
        // With npos as the count, substr takes the rest of the string.
        labels.push_back(s.substr(start, dot == std::u32string::npos ? dot : dot - start));
        if (dot == std::u32string::npos) {
            return labels;
        }
        start = dot + 1;
    }
}

bool is_ascii(std::u32string_view s) {
    for (const char32_t c : s) {
        if (c >= 0x80) {
            return false;
        }
    }
    return true;
}

// The byte overload treats any byte from 0x80 up as non-ASCII.
bool is_ascii(std::string_view s) {
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

namespace detail {

std::expected<std::string, ParseError> uts46_to_ascii(std::string_view domain, bool be_strict) {
    std::u32string mapped;
    // Each decoded code point is written into mapped through idna_map; NFC is applied to the whole
    // mapped text, and only then is it split into labels.
    for (const char32_t c : detail::utf8_decode(domain)) {
        unicode::idna_map(c, mapped);
    }
    std::vector<std::u32string> labels = split_labels(detail::to_nfc(mapped));

    bool bidi_domain = false;
    for (std::u32string& label : labels) {
        bool decoded = false;
        if (label.starts_with(U"xn--")) {
            if (!is_ascii(label)) {
                return fail("non-ASCII code point in an xn-- label");
            }
            std::string ascii;
            // The four-character prefix is dropped and the rest narrowed to bytes, which the
            // is_ascii check above keeps lossless.
            for (std::size_t i = 4; i < label.size(); ++i) {
                ascii.push_back(static_cast<char>(label[i]));
            }
            auto unicode_label = punycode_decode(ascii);
            if (!unicode_label) {
                return fail(unicode_label.error().reason);
            }
            // A label that decodes to nothing or to plain ASCII is rejected, since an xn-- form
            // must stand for a non-ASCII label.
            if (unicode_label->empty() || is_ascii(*unicode_label)) {
                return fail("xn-- label decodes to ASCII");
            }
            label = std::move(*unicode_label);
            decoded = true;
        }
        // decoded tells check_label that the label came from Punycode.
        if (const auto error = detail::check_label(label, decoded, be_strict)) {
            return fail(*error);
        }
        // Whether any label makes this a bidi domain is known only after every label is seen, so
        // the bidi rule runs in a second pass over all labels.
        bidi_domain = bidi_domain || detail::is_bidi_domain_label(label);
    }
    if (bidi_domain) {
        for (const std::u32string& label : labels) {
            if (const auto error = detail::check_bidi_label(label)) {
                return fail(*error);
            }
        }
    }

    std::string result;
    std::size_t longest_label = 0;
    std::size_t shortest_label = std::string::npos;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::size_t before = result.size();
        // ASCII labels are written unchanged. Others, including those decoded from xn-- above, are
        // Punycode-encoded again behind the prefix.
        if (is_ascii(labels[i])) {
            result += detail::utf8_encode(labels[i]);
        } else {
            auto encoded = punycode_encode(labels[i]);
            if (!encoded) {
                return fail(encoded.error().reason);
            }
            result += "xn--" + *encoded;
        }
        // Measured in output bytes with the xn-- prefix included, because only this label has been
        // added since before.
        const std::size_t length = result.size() - before;
        // The root label (an empty last one) is not measured.
        if (!(i + 1 == labels.size() && length == 0 && labels.size() > 1)) {
            longest_label = std::max(longest_label, length);
            shortest_label = std::min(shortest_label, length);
        }
        if (i + 1 < labels.size()) {
            result.push_back('.');
        }
    }
    if (be_strict) {
        std::size_t total = result.size();
        // A trailing root dot is not counted: "example.com." has 12 bytes and counts as 11.
        if (labels.size() > 1 && labels.back().empty()) {
            --total;
        }
        // Strict DNS limits: a total of 1 to 253 and each measured label 1 to 63. An empty inner
        // label, as in "a..b", makes the shortest 0 and fails.
        if (total < 1 || total > 253 || shortest_label < 1 || longest_label > 63) {
            return fail("DNS length");
        }
    }
    return result;
}

}  // namespace detail

std::expected<std::string, ParseError> domain_to_ascii(std::string_view domain, bool be_strict) {
    // An ASCII domain is only lower-cased: its "xn--" labels pass whatever they encode.
    if (!be_strict && is_ascii(domain)) {
        if (domain.empty()) {
            return fail("empty result");
        }
        // Lower-casing changes no byte's standing as a forbidden domain code point, so both
        // happen in one pass.
        std::string result(domain.size(), '\0');
        for (std::size_t i = 0; i < domain.size(); ++i) {
            const char c = domain[i];
            if (detail::is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
                return std::unexpected(ParseError{"domain-invalid-code-point"});
            }
            // Writes by index into the presized result, so a failure part way through returns
            // before any partial result is used.
            result[i] = detail::ascii_lower(c);
        }
        return result;
    }
    auto result = detail::uts46_to_ascii(domain, be_strict);
    if (!result) {
        return result;
    }
    // The non-strict path skips the DNS length checks, so empty results and forbidden characters
    // are rejected here instead.
    if (!be_strict) {
        if (result->empty()) {
            return fail("empty result");
        }
        for (const char c : *result) {
            if (detail::is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
                return std::unexpected(ParseError{"domain-invalid-code-point"});
            }
        }
    }
    return result;
}

}  // namespace kandrel::url
