// The setters and the basic URL parser with a state override: the web-platform-tests data
// here does not exercise them, and URL Pattern canonicalisation relies on them.
#include <gtest/gtest.h>

#include "support/url/url.hpp"

namespace kandrel::url {
namespace {

Url url_of(std::string_view text) {
    auto parsed = parse(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(Url{});
}

struct SetterCase {
    const char* start;
    void (Url::*setter)(std::string_view);
    const char* value;
    const char* href;
};

class Setters : public testing::TestWithParam<SetterCase> {};

TEST_P(Setters, GiveTheStandardsResult) {
    const SetterCase& c = GetParam();
    Url url = url_of(c.start);
    (url.*c.setter)(c.value);
    EXPECT_EQ(url.href(), c.href) << c.start << " <- \"" << c.value << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    UrlApi, Setters,
    testing::Values(
        // protocol: no move between special and non-special schemes, nor to file with a port
        SetterCase{"http://a/", &Url::set_protocol, "https", "https://a/"},
        SetterCase{"http://a:443/", &Url::set_protocol, "https", "https://a/"},
        SetterCase{"http://a/", &Url::set_protocol, "sc", "http://a/"},
        SetterCase{"sc://a/", &Url::set_protocol, "http", "sc://a/"},
        SetterCase{"http://a:8080/", &Url::set_protocol, "file", "http://a:8080/"},
        SetterCase{"http://a/", &Url::set_protocol, "wss:/ignored", "wss://a/"},
        SetterCase{"http://a/", &Url::set_protocol, "1x", "http://a/"},
        // userinfo uses its own encode set; hosts that cannot carry it ignore it
        SetterCase{"http://a/", &Url::set_username, "us er@:", "http://us%20er%40%3A@a/"},
        SetterCase{"http://a/", &Url::set_password, "p/w", "http://:p%2Fw@a/"},
        SetterCase{"file:///p", &Url::set_username, "u", "file:///p"},
        SetterCase{"sc:opaque", &Url::set_password, "p", "sc:opaque"},
        // host: a port comes along; an invalid port still leaves the new host set
        SetterCase{"http://a/p", &Url::set_host, "b.example:8080", "http://b.example:8080/p"},
        SetterCase{"http://a/p", &Url::set_host, "b.example:65536", "http://b.example/p"},
        SetterCase{"http://a/p", &Url::set_host, "", "http://a/p"},
        SetterCase{"http://u@a/p", &Url::set_host, "b/c", "http://u@b/p"},
        SetterCase{"sc://a/p", &Url::set_host, "", "sc:///p"},
        SetterCase{"file://a/p", &Url::set_host, "localhost", "file:///p"},
        SetterCase{"sc:opaque", &Url::set_host, "b", "sc:opaque"},
        // hostname: a ':' makes the whole value invalid
        SetterCase{"http://a/p", &Url::set_hostname, "b:8080", "http://a/p"},
        SetterCase{"http://a:1/p", &Url::set_hostname, "[::1]", "http://[::1]:1/p"},
        // port: digits up to the first other code point; default ports vanish
        SetterCase{"http://a/", &Url::set_port, "8080stuff", "http://a:8080/"},
        SetterCase{"http://a:1/", &Url::set_port, "80", "http://a/"},
        SetterCase{"http://a:1/", &Url::set_port, "", "http://a/"},
        SetterCase{"http://a:1/", &Url::set_port, "x", "http://a:1/"},
        SetterCase{"http://a:1/", &Url::set_port, "65536", "http://a:1/"},
        SetterCase{"file:///p", &Url::set_port, "1", "file:///p"},
        // pathname: '?' and '#' are data here
        SetterCase{"http://a/x", &Url::set_pathname, "b?c#d", "http://a/b%3Fc%23d"},
        SetterCase{"http://a/x", &Url::set_pathname, "", "http://a/"},
        SetterCase{"sc://a/x", &Url::set_pathname, "", "sc://a"},
        SetterCase{"sc:/x", &Url::set_pathname, "", "sc:/"},
        SetterCase{"sc:opaque", &Url::set_pathname, "p", "sc:opaque"},
        SetterCase{"file:///x", &Url::set_pathname, "C|/d", "file:///C:/d"},
        // search and hash: one leading delimiter is dropped; "" removes the component
        SetterCase{"http://a/?q#f", &Url::set_search, "?x y#z", "http://a/?x%20y%23z#f"},
        SetterCase{"http://a/?q", &Url::set_search, "", "http://a/"},
        SetterCase{"http://a/", &Url::set_search, "?", "http://a/?"},
        SetterCase{"http://a/", &Url::set_search, "'", "http://a/?%27"},
        SetterCase{"sc://a/", &Url::set_search, "'", "sc://a/?'"},
        SetterCase{"http://a/#f", &Url::set_hash, "#x`y", "http://a/#x%60y"},
        SetterCase{"http://a/#f", &Url::set_hash, "", "http://a/"},
        SetterCase{"sc:opaque #f", &Url::set_hash, "", "sc:opaque%20"}));

TEST(SetHref, ReplacesTheUrlOrLeavesItOnFailure) {
    Url url = url_of("http://a/");
    ASSERT_TRUE(url.set_href("https://b/c"));
    EXPECT_EQ(url.href(), "https://b/c");
    const auto failed = url.set_href("no scheme");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().reason, "missing-scheme-non-relative-URL");
    EXPECT_EQ(url.href(), "https://b/c");
}

TEST(BasicParse, StateOverridesAsUrlPatternUsesThem) {
    // A fresh record with an empty query, then the query state.
    Url dummy;
    dummy.query = "";
    ASSERT_TRUE(basic_parse("a=b c", nullptr, dummy, State::Query));
    EXPECT_EQ(dummy.query, "a=b%20c");

    // Hostnames of a non-special URL are opaque hosts.
    Url opaque = url_of("sc://x/");
    ASSERT_TRUE(basic_parse("EX%41mple", nullptr, opaque, State::Hostname));
    EXPECT_EQ(opaque.host, "EX%41mple");

    // An empty scheme-start input is failure, not a relative reference.
    Url url = url_of("http://a/");
    const auto scheme = basic_parse("", nullptr, url, State::SchemeStart);
    ASSERT_FALSE(scheme);
    EXPECT_EQ(scheme.error().reason, "scheme-invalid");

    // A hostname never takes a port along, unlike a host.
    const auto hostname = basic_parse("b:1", nullptr, url, State::Hostname);
    ASSERT_FALSE(hostname);
    EXPECT_EQ(hostname.error().reason, "hostname-with-port");

    // The port state fails on a non-digit before any digit.
    const auto port = basic_parse("x", nullptr, url, State::Port);
    ASSERT_FALSE(port);
    EXPECT_EQ(port.error().reason, "port-invalid");
    EXPECT_EQ(url.href(), "http://a/");

    // Path start with no host: an empty input leaves one empty segment.
    Url no_host = url_of("sc:/x");
    no_host.path.clear();
    ASSERT_TRUE(basic_parse("", nullptr, no_host, State::PathStart));
    EXPECT_EQ(no_host.path, std::vector<std::string>{""});

    // Tabs and newlines are removed even here, but leading spaces are kept.
    Url fragment = url_of("http://a/");
    fragment.fragment = "";
    ASSERT_TRUE(basic_parse(" a\tb\n", nullptr, fragment, State::Fragment));
    EXPECT_EQ(fragment.fragment, "%20ab");
}

TEST(BasicParse, WithoutOverrideReplacesTheRecord) {
    Url url = url_of("http://a/");
    const Url base = url_of("https://b/dir/file");
    ASSERT_TRUE(basic_parse("  ../x  ", &base, url, std::nullopt));
    EXPECT_EQ(url.href(), "https://b/x");
    ASSERT_FALSE(basic_parse("http://[", nullptr, url, std::nullopt));
    EXPECT_EQ(url.href(), "https://b/x");
}

}  // namespace
}  // namespace kandrel::url
