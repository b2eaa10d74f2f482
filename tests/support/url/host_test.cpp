// Host parsing and percent-encoding entry points that the URL parser's test data reaches
// only in part: the public functions on their own, their error values, and the encode sets
// the parser never uses (component, application/x-www-form-urlencoded).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/url/url.hpp"

namespace kandrel::url {
namespace {

// The second argument marks a host as not special (opaque). Opaque hosts are percent-encoded
// instead of checked as domains or IPv4 addresses, and may be empty. "0x7f.1" reads its first part
// as hex and spreads the last part over the remaining bytes, giving 127.0.0.1. In "[1:0:0:2::3:0]"
// the groups are 1,0,0,2,0,0,3,0, which have two zero runs of length 2; the first run is the one
// compressed.
TEST(ParseHost, SerialisesEachKindOfHost) {
    EXPECT_EQ(parse_host("EXAMPLE.com", false), "example.com");
    EXPECT_EQ(parse_host("0x7f.1", false), "127.0.0.1");
    EXPECT_EQ(parse_host("%31%32%37.0.0.1", false), "127.0.0.1");
    EXPECT_EQ(parse_host("[0:0::1:0:0]", false), "[::1:0:0]");
    EXPECT_EQ(parse_host("[1:0:0:2::3:0]", true), "[1::2:0:0:3:0]");
    EXPECT_EQ(parse_host("a%20b\xC3\xA9", true), "a%20b%C3%A9");
    EXPECT_EQ(parse_host("", true), "");
}

// The streamed *host is evaluated only if ASSERT_FALSE fails, that is when parsing succeeded, so
// the dereference then has a value.
TEST(ParseHost, NamesWhyItFails) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "host-missing"},
        {"[::1", "IPv6-unclosed"},
        {"[", "IPv6-unclosed"},
        {"[1:2:3:4:5:6:7:8:9]", "IPv6-too-many-groups"},
        {"[1::2::3]", "IPv6-multiple-compression"},
        {"[:1]", "IPv6-invalid-compression"},
        {"[1:2]", "IPv6-too-few-groups"},
        {"[::1.2.3]", "IPv4-in-IPv6-too-few-parts"},
        {"[::1.2.3.256]", "IPv4-in-IPv6-out-of-range-part"},
        {"a b", "domain-invalid-code-point"},
        {"a%2Fb", "domain-invalid-code-point"},
        {"1.2.3.4.5", "IPv4-too-many-parts"},
        {"1.2.3.09", "IPv4-non-numeric-part"},
        {"1.2.256.0", "IPv4-out-of-range-part"},
        {"4294967296", "IPv4-out-of-range-part"},
    };
    for (const auto& [input, reason] : cases) {
        const auto host = parse_host(input, false);
        ASSERT_FALSE(host) << input << " gave " << *host;
        EXPECT_EQ(host.error().reason, reason) << input;
    }
    // The same text gets a different reason as an opaque host, and its debug() text carries a
    // readable description alongside the reason code.
    const auto opaque = parse_host("a b", true);
    ASSERT_FALSE(opaque);
    EXPECT_EQ(opaque.error().reason, "host-invalid-code-point");
    EXPECT_NE(opaque.error().debug().find("forbidden host code point"), std::string::npos);
}

// A host of plain ASCII skips percent-decoding; starting it with an escape forces that path,
// which must give the same host or the same error.
TEST(ParseHost, PlainAsciiMatchesTheDecodingPath) {
    // The hosts sit at the borders of the plain-ASCII path: trailing and doubled dots,
    // punycode-like labels, hex and number-like labels, forbidden characters, and a 63/64 label
    // length pair.
    const std::string hosts[] = {
        "app.quellmark.example",
        "APP.Quellmark.EXAMPLE",
        "example.com.",
        "example.com..",
        "a..b",
        ".",
        "..",
        ".a",
        "xn--zca",
        "XN--ZCA.example",
        "a.Xn--pokxncvks",
        "xn--",
        "xn--a",
        "xN--a.b",
        "-a-.b-",
        "a--b",
        "ab--c",
        "localhost",
        "LOCALHOST.",
        "1.2.3.4",
        "1.2.3.4.",
        "1.2.3.4..",
        "0x1",
        "0X7F.1",
        "a.0x",
        "a.0x.",
        "0x",
        "09",
        "a.09",
        "1.2.3.4.5",
        "4294967296",
        "a.1",
        "1.a",
        "a<b",
        "a^b",
        "a|b",
        "a\x7f",
        std::string(63, 'a').append(".").append(64, 'B'),
    };
    for (const std::string& host : hosts) {
        char escaped[4];
        // Escapes the first byte as '%' plus two uppercase hex digits. The 4-byte buffer holds
        // those three characters and the terminating NUL; for example "a.1" becomes "%61.1".
        std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(host[0]));
        const auto plain = parse_host(host, false);
        const auto decoded = parse_host(escaped + host.substr(1), false);
        // ASSERT stops the whole loop on the first mismatch, because the branches below would read
        // a value or an error that one side lacks.
        ASSERT_EQ(plain.has_value(), decoded.has_value()) << host;
        if (plain) {
            EXPECT_EQ(*plain, *decoded) << host;
        } else {
            EXPECT_EQ(plain.error().reason, decoded.error().reason) << host;
        }
    }
}

// A single trailing empty label is ignored before the last label is checked. So "1." counts as
// ending in a number, while "1.." and "a.." end in an empty label. "0x" and "09" count as numbers
// here, even though parsing rejects "09".
TEST(Ipv4, EndsInANumberAndHugeParts) {
    EXPECT_TRUE(ends_in_a_number("a.1"));
    EXPECT_TRUE(ends_in_a_number("a.0x"));
    EXPECT_TRUE(ends_in_a_number("a.09."));
    EXPECT_FALSE(ends_in_a_number("1.a"));
    EXPECT_FALSE(ends_in_a_number("."));
    EXPECT_FALSE(ends_in_a_number("a.."));
    EXPECT_FALSE(ends_in_a_number(""));
    EXPECT_TRUE(ends_in_a_number("1."));
    EXPECT_FALSE(ends_in_a_number("1.."));
    EXPECT_TRUE(ends_in_a_number("0x"));
    // Hundreds of digits neither overflow nor pass as a small number.
    EXPECT_FALSE(parse_ipv4(std::string(300, '9')));
    EXPECT_EQ(parse_ipv4("0x" + std::string(300, '0') + "1"), 1u);
    // Bytes are printed from the most significant down, so 0xC0A80001 gives 192, 168, 0, 1.
    EXPECT_EQ(serialize_ipv4(0xC0A80001), "192.168.0.1");
}

// Only a run of at least two zeros is compressed. In the third row the single zero stays "0", and
// when runs tie in length the earliest one wins.
TEST(Ipv6, CompressesTheFirstLongestZeroRunOnly) {
    EXPECT_EQ(serialize_ipv6({1, 0, 0, 2, 0, 0, 0, 3}), "1:0:0:2::3");
    EXPECT_EQ(serialize_ipv6({1, 0, 0, 2, 0, 0, 3, 4}), "1::2:0:0:3:4");
    EXPECT_EQ(serialize_ipv6({1, 0, 2, 3, 4, 5, 6, 7}), "1:0:2:3:4:5:6:7");
    EXPECT_EQ(serialize_ipv6({0, 0, 0, 0, 0, 0, 0, 0}), "::");
    // A trailing dotted IPv4 part fills the last two 16-bit groups, high byte first.
    EXPECT_EQ(parse_ipv6("::ffff:192.168.0.1"),
              (Ipv6Address{0, 0, 0, 0, 0, 0xFFFF, 0xC0A8, 0x0001}));
}

// Each row's set encodes all that the row above does and more. 0x7F and non-ASCII bytes are
// encoded in every set, and only FormUrlencoded encodes "~!()", while '*' stays literal even
// there.
TEST(PercentEncode, EachSetAddsToTheOneBefore) {
    const std::string sample = " \"#$%&'+,/:;<=>?@[\\]^`{|}~!()*\x7F\xC3\xA9";
    const std::pair<EncodeSet, const char*> cases[] = {
        {EncodeSet::C0Control, " \"#$%&'+,/:;<=>?@[\\]^`{|}~!()*%7F%C3%A9"},
        {EncodeSet::Fragment, "%20%22#$%&'+,/:;%3C=%3E?@[\\]^%60{|}~!()*%7F%C3%A9"},
        {EncodeSet::Query, "%20%22%23$%&'+,/:;%3C=%3E?@[\\]^`{|}~!()*%7F%C3%A9"},
        {EncodeSet::SpecialQuery, "%20%22%23$%&%27+,/:;%3C=%3E?@[\\]^`{|}~!()*%7F%C3%A9"},
        {EncodeSet::Path, "%20%22%23$%&'+,/:;%3C=%3E%3F@[\\]%5E%60%7B|%7D~!()*%7F%C3%A9"},
        {EncodeSet::Userinfo,
         "%20%22%23$%&'+,%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D~!()*%7F%C3%A9"},
        {EncodeSet::Component,
         "%20%22%23%24%25%26'%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D~!()*%7F%C3%A9"},
        {EncodeSet::FormUrlencoded,
         "%20%22%23%24%25%26%27%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D%7E%21%28%29*"
         "%7F%C3%A9"},
    };
    for (const auto& [set, expected] : cases) {
        EXPECT_EQ(percent_encode(sample, set), expected) << static_cast<int>(set);
    }
}

TEST(PercentEncode, InvalidUtf8CountsAsReplacementCharacters) {
    // A truncated sequence and a lone continuation byte: one U+FFFD each.
    EXPECT_EQ(percent_encode("a\xE2\x82z\x80", EncodeSet::C0Control), "a%EF%BF%BDz%EF%BF%BD");
}

TEST(PercentDecode, DecodesOnlyCompleteEscapes) {
    // Lowercase hex is accepted. "%zz", "%4%" and a lone trailing "%" are copied through
    // unchanged.
    EXPECT_EQ(percent_decode("%41%4a%zz%4%"), "AJ%zz%4%");
    // The output may hold NUL and bytes that are not UTF-8; no validation follows decoding.
    EXPECT_EQ(percent_decode("%00%FF"), std::string("\0\xFF", 2));
}

// Strict mode rejects '_', empty labels and labels over 63 octets, and caps the whole name at 253
// octets. One trailing dot is still allowed, and non-strict mode lowercases and keeps longer
// names.
TEST(DomainToAscii, StrictAddsStd3AndDnsLengths) {
    EXPECT_EQ(domain_to_ascii("A_B.example", false), "a_b.example");
    EXPECT_FALSE(domain_to_ascii("a_b.example", true));
    EXPECT_EQ(domain_to_ascii("B\xC3\xBC"
                              "cher.example",
                              true),
              "xn--bcher-kva.example");
    EXPECT_EQ(domain_to_ascii("a.example.", true), "a.example.");
    const std::string label63(63, 'a');
    EXPECT_TRUE(domain_to_ascii(label63 + ".example", true));
    EXPECT_FALSE(domain_to_ascii(label63 + "a.example", true));
    EXPECT_FALSE(domain_to_ascii("a..example", true));
    std::string long_name;
    // 42 labels of "abcde." make 252 octets, so one more character lands exactly on the limit.
    for (int i = 0; i < 42; ++i) {
        long_name += "abcde.";
    }
    long_name += "x";  // 253 octets
    EXPECT_TRUE(domain_to_ascii(long_name, true));
    EXPECT_FALSE(domain_to_ascii(long_name + "y", true));
    // Non-strict mode keeps the 254-octet name that strict mode rejects.
    EXPECT_EQ(domain_to_ascii(long_name + "y", false), long_name + "y");
}

}  // namespace
}  // namespace kandrel::url
