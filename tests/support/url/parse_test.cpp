// The URL parser on input the test files do not hold: bytes that are not UTF-8, and very
// long input, which must neither recurse nor take quadratic time.
#include <gtest/gtest.h>

#include "support/url/url.hpp"

namespace kandrel::url {
namespace {

TEST(Parse, InvalidUtf8BecomesReplacementCharacters) {
    const auto url = parse("http://example.com/\xFF\xC3?\xED\xA0\x80#\xF4\x90\x80\x80");
    ASSERT_TRUE(url);
    // EF BF BD is the UTF-8 form of U+FFFD. The path's "\xFF" and the cut-short "\xC3" give one
    // replacement each. Each byte of the encoded surrogate in the query gives one, so three. Each
    // of the four bytes of the sequence beyond U+10FFFF in the fragment gives one, so four.
    EXPECT_EQ(url->pathname(), "/%EF%BF%BD%EF%BF%BD");
    EXPECT_EQ(url->search(), "?%EF%BF%BD%EF%BF%BD%EF%BF%BD");
    EXPECT_EQ(url->hash(), "#%EF%BF%BD%EF%BF%BD%EF%BF%BD%EF%BF%BD");
    // In a domain, U+FFFD is disallowed.
    const auto host = parse("http://a\xFF.example/");
    ASSERT_FALSE(host);
    // rfind with position 0 only matches at the start, so this checks that the reason begins with
    // "domain-to-ASCII".
    EXPECT_EQ(host.error().reason.rfind("domain-to-ASCII", 0), 0u) << host.error().reason;
}

// Userinfo, host and path bytes are taken in runs: each byte that ends a run must still act.
TEST(Parse, BytesThatEndARunStillAct) {
    // Each pair is an input and the href it must serialize to. In "a@b@c" only the last '@' ends
    // the userinfo, so the earlier one is kept as %40. In a special scheme '\\' acts as '/', so
    // "us\\er@h" gives host "us". In "sc:" it stays userinfo and becomes %5C.
    const std::pair<const char*, const char*> cases[] = {
        {"http://a@b@c/", "http://a%40b@c/"},
        {"http://us:pa:ss@h/", "http://us:pa%3Ass@h/"},
        {"http://us\\er@h/", "http://us/er@h/"},
        {"sc://us\\er@h/p", "sc://us%5Cer@h/p"},
        {"http://HOST:8080?q", "http://host:8080/?q"},
        {"http://[::1]:80/", "http://[::1]/"},
        {"http://h#f", "http://h/#f"},
        {"http://h/a b\\c?q#f", "http://h/a%20b/c?q#f"},
        {"sc://h/a b\\c{}", "sc://h/a%20b\\c%7B%7D"},
        {"http://ipc.localhost/plugin%3Awindow%7Cis_maximized",
         "http://ipc.localhost/plugin%3Awindow%7Cis_maximized"},
    };
    for (const auto& [input, href] : cases) {
        const auto url = parse(input);
        ASSERT_TRUE(url) << input << ": " << url.error().reason;
        EXPECT_EQ(url->href(), href) << input;
    }
    // A '\\' in a non-special host and an unclosed IPv6 bracket must both fail rather than be
    // taken as data.
    EXPECT_FALSE(parse("sc://h\\ost/"));
    EXPECT_FALSE(parse("http://[::1/"));
}

TEST(Parse, LongInputs) {
    const std::size_t n = 200000;
    std::string dots = "http://h/";
    for (std::size_t i = 0; i < n; ++i) {
        dots += "a/../";
    }
    // Each "a/../" pushes a segment and pops it again, so 200000 of them leave only "end".
    const auto dotted = parse(dots + "end");
    ASSERT_TRUE(dotted);
    EXPECT_EQ(dotted->href(), "http://h/end");

    std::string ats = "http://";
    for (std::size_t i = 0; i < n; ++i) {
        ats += "u@";
    }
    const auto userinfo = parse(ats + "h/");
    ASSERT_TRUE(userinfo);
    EXPECT_EQ(userinfo->host, "h");
    // The last '@' ends the userinfo, and the n-1 earlier ones become "%40", three bytes each.
    // With n = 2, "u@u@h" gives "u%40u", which is 2 + 3 = 5 bytes.
    EXPECT_EQ(userinfo->username.size(), n + (n - 1) * 3);

    // 200000 leading zeros must not push the port out of range; the value is still 8080.
    const auto port = parse("http://h:" + std::string(n, '0') + "8080/");
    ASSERT_TRUE(port);
    EXPECT_EQ(port->port, 8080);

    const auto opaque = parse("sc:" + std::string(n, ' ') + "x");
    ASSERT_TRUE(opaque);
    // Spaces inside an opaque path are kept as they are, so the size is n spaces plus "x".
    EXPECT_EQ(opaque->opaque_path.size(), n + 1);
}

TEST(Parse, ErrorsHaveAReasonAndADebugForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "missing-scheme-non-relative-URL"}, {"http://", "host-missing"},
        {"http://a:99999", "port-out-of-range"}, {"http://a:b", "port-invalid"},
        {"http://u@/", "host-missing"},
    };
    for (const auto& [input, reason] : cases) {
        const auto url = parse(input);
        ASSERT_FALSE(url) << input;
        EXPECT_EQ(url.error().reason, reason) << input;
        // debug() must contain the reason text, whatever else it adds.
        EXPECT_NE(url.error().debug().find(reason), std::string::npos);
    }
}

TEST(Getters, OriginAndComponents) {
    const auto url = parse("HTTPS://us:pw@EXAMPLE.com:8443/a/b?q#f");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->origin(), "https://example.com:8443");
    EXPECT_EQ(url->protocol(), "https:");
    EXPECT_EQ(url->host_port(), "example.com:8443");
    EXPECT_EQ(url->port_text(), "8443");
    // href(true) leaves out the fragment, so "#f" is missing. The scheme and host are lower-cased,
    // and the non-default port 8443 stays.
    EXPECT_EQ(url->href(true), "https://us:pw@example.com:8443/a/b?q");
    EXPECT_TRUE(url->is_special());

    // A blob URL takes its origin from the inner URL only when that URL is https (the default port
    // 443 is dropped). With ws or file the origin is "null".
    EXPECT_EQ(parse("blob:https://a.example:443/x")->origin(), "https://a.example");
    EXPECT_EQ(parse("blob:ws://a.example/x")->origin(), "null");
    EXPECT_EQ(parse("file:///x")->origin(), "null");
    EXPECT_EQ(default_port("wss"), 443);
    EXPECT_EQ(default_port("file"), std::nullopt);
    // The scheme is matched as given and not lower-cased here, so callers must pass it in lower
    // case.
    EXPECT_FALSE(is_special_scheme("HTTP"));  // schemes are compared lower-cased
}

}  // namespace
}  // namespace kandrel::url
