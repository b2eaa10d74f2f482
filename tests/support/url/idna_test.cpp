// Punycode and NFC on their own: the samples of RFC 3492, overflow, and inputs far longer
// than any test file has, which must neither overflow the stack nor take quadratic time.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/url/code_points.hpp"
#include "support/url/normalize.hpp"
#include "support/url/punycode.hpp"
#include "support/url/unicode_properties.hpp"
#include "support/url/url.hpp"
#include "support/url/uts46.hpp"

namespace kandrel::url {
namespace {

// Not strict, an ASCII domain is only lower-cased and checked for forbidden code points.
// Wherever its labels are not "xn--" ones that fail to decode, that is what the full UTS #46
// processing would give too.
TEST(DomainToAscii, AsciiShortcutMatchesFullProcessing) {
    const auto full = [](std::string_view domain) -> std::expected<std::string, ParseError> {
        auto result = detail::uts46_to_ascii(domain, false);
        if (!result || result->empty() || std::ranges::any_of(*result, [](char c) {
                return detail::is_forbidden_domain_code_point(static_cast<unsigned char>(c));
            })) {
            return std::unexpected(ParseError{"failure"});
        }
        return result;
    };
    const std::string same[] = {
        "app.quellmark.example",
        "APP.QuellMark.EXAMPLE",
        "example.com.",
        "a..b",
        ".",
        "..",
        "-a-.b-",
        "a--b",
        "ab--cd",
        "localhost",
        "1.2.3.4",
        "0X7F.1",
        "a.0x",
        "a_b",
        "a$b",
        "xn--zca",
        "XN--ZCA.example",
        "xn--zca.XN--zca",
        "a<b",
        "a%b",
        "",
        std::string(64, 'a').append(".").append(300, 'B'),
    };
    for (const std::string& domain : same) {
        const auto shortcut = domain_to_ascii(domain, false);
        const auto processed = full(domain);
        ASSERT_EQ(shortcut.has_value(), processed.has_value()) << domain;
        if (shortcut) {
            EXPECT_EQ(*shortcut, *processed) << domain;
        }
    }
    // "xn--" labels that are not valid Punycode of valid labels pass the shortcut, as the URL
    // Standard has it.
    for (const char* domain :
         {"xn--", "xn--a", "XN--A.example", "xn--ls8h=", "a.xn--0", "a.Xn--pokxncvks"}) {
        EXPECT_FALSE(detail::uts46_to_ascii(domain, false)) << domain;
        EXPECT_TRUE(domain_to_ascii(domain, false)) << domain;
    }
}

TEST(Punycode, Rfc3492Samples) {
    const std::pair<std::u32string, const char*> samples[] = {
        // (A) Arabic (Egyptian), (B) Chinese (simplified), (L) 3<nen>B<gumi><kinpachi><sensei>
        {U"\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644\u0645\u0648\u0634\u0639\u0631"
         U"\u0628\u064A\u061F",
         "egbpdaj6bu4bxfgehfvwxn"},
        {U"\u4ED6\u4EEC\u4E3A\u4EC0\u4E48\u4E0D\u8BF4\u4E2D\u6587", "ihqwcrb4cv8a8dqg056pqjye"},
        {U"3\u5E74B\u7D44\u91D1\u516B\u5148\u751F", "3B-ww4c5e180e575a65lsy2b"},
        {U"b\u00FCcher", "bcher-kva"},
        {U"-> $1.00 <-", "-> $1.00 <--"},
    };
    for (const auto& [unicode_text, encoded] : samples) {
        EXPECT_EQ(punycode_encode(unicode_text), encoded);
        EXPECT_EQ(punycode_decode(encoded), unicode_text) << encoded;
    }
}

TEST(Punycode, RejectsMalformedInput) {
    const char* cases[] = {
        "z",            // truncated number
        "-a",           // a leading delimiter is not the basic part
        "ab=",          // not a digit
        "99999999999",  // overflows 32 bits
        "\xC3\xA9-a",   // non-basic before the delimiter
        "99999a",       // beyond U+10FFFF
    };
    for (const char* input : cases) {
        EXPECT_FALSE(punycode_decode(input)) << input;
    }
}

TEST(Punycode, LongLabelsRoundTrip) {
    std::u32string text;
    for (char32_t i = 0; i < 200000; ++i) {
        text.push_back(i % 7 == 0 ? U'a' + (i % 26) : 0x4E00 + (i * 7919) % 20000);
    }
    const auto encoded = punycode_encode(text);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(punycode_decode(*encoded), text);
}

TEST(Nfc, ComposesReordersAndRespectsExclusions) {
    const std::pair<std::u32string, std::u32string> cases[] = {
        {U"e\u0301", U"\u00E9"},
        {U"\u1100\u1161\u11A8", U"\uAC01"},  // Hangul L V T
        {U"\uAC00\u11A8", U"\uAC01"},        // LV + T
        {U"a\u0323\u0302", U"\u1EAD"},       // reordered marks compose
        {U"a\u0302\u0323", U"\u1EAD"},
        {U"\u0958", U"\u0915\u093C"},              // excluded from composition
        {U"\u212B", U"\u00C5"},                    // singleton
        {U"\u0301e", U"\u0301e"},                  // a leading mark composes with nothing
        {U"\u1E0B\u0323", U"\u1E0D\u0307"},        // dot above yields to dot below
        {U"\U0001D15E", U"\U0001D157\U0001D165"},  // excluded musical symbol
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(detail::to_nfc(input), expected);
    }
}

TEST(Nfc, LongRunsOfMarksSortStably) {
    std::u32string marks = U"a";
    for (int i = 0; i < 100000; ++i) {
        marks.push_back(i % 2 == 0 ? U'\u0301' : U'\u0316');  // classes 230 and 220
    }
    const std::u32string nfc = detail::to_nfc(marks);
    ASSERT_EQ(nfc.size(), marks.size() - 1);
    EXPECT_EQ(nfc[0], U'\u00E1');  // the first acute, now after the graves, composes
    EXPECT_EQ(nfc[1], U'\u0316');
    EXPECT_EQ(nfc.back(), U'\u0301');
}

TEST(UnicodeTables, KnowTheirVersionAndRepertoire) {
    EXPECT_EQ(unicode::unicode_version(), "15.0.0");
    EXPECT_TRUE(unicode::is_assigned(U'a'));
    EXPECT_FALSE(unicode::is_assigned(0x93926));
    EXPECT_FALSE(unicode::is_newer_than_tables(0x93926));  // unassigned everywhere
    EXPECT_FALSE(unicode::is_newer_than_tables(U'a'));
    // A code point the newer mapping table allows is disallowed with these tables.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (unicode::is_newer_than_tables(c)) {
            EXPECT_EQ(unicode::idna_status(c), unicode::IdnaStatus::Disallowed);
            EXPECT_FALSE(unicode::is_assigned(c));
            break;
        }
    }
}

TEST(DomainToAscii, LongNonAsciiHosts) {
    std::string host;
    for (int i = 0; i < 20000; ++i) {
        host += "\xC3\xBC.";  // many labels
    }
    host += std::string(100000, 'a') + "\xC3\xA9";  // one long label
    const auto ascii = domain_to_ascii(host, false);
    ASSERT_TRUE(ascii);
    EXPECT_TRUE(ascii->starts_with("xn--tda.xn--tda."));
    EXPECT_EQ(domain_to_ascii(*ascii, false), *ascii);
}

}  // namespace
}  // namespace kandrel::url
