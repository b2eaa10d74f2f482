/*
 * Tests the URL pattern code: the constructor-string parser, patterns built the way the grant
 * compiler builds a remote-origin pattern, exact comparison of plain path components, the groups
 * exec reports, regexp groups on long inputs, and errors for bad patterns and inputs. The replaced
 * global operator new counts every heap allocation in the test binary into g_allocations. A test
 * reads that counter before and after a call and requires the difference to be zero. The helpers
 * parse_url and grant_pattern record a gtest failure when a step fails instead of stopping the
 * test.
 */
#include "support/urlpattern/url_pattern.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// Counts heap allocations, to show that the plain-component path allocates nothing.
namespace {
// Atomic, so allocations from any thread are counted; gtest allocates too, so only the difference
// between two reads says anything.
std::atomic<std::size_t> g_allocations{0};
}  // namespace

// Replaces operator new for the whole binary. A zero-size request becomes one byte because
// malloc(0) may return null, which would otherwise be taken as failure and throw bad_alloc.
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
// GCC sees malloc under the replaced new and free under the replaced delete as a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    // Memory from the replaced new came from malloc, so both the plain and the sized delete must
    // hand it to free; the sized form ignores the size.
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace kandrel::urlpattern {
namespace {

url::Url parse_url(std::string_view text) {
    auto parsed = url::parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    // The EXPECT above has already recorded a parse failure; a default Url is returned so the test
    // can go on and report its other checks.
    return parsed.value_or(url::Url{});
}

// The way the grant compiler builds a remote-origin pattern from "https://<host>".
UrlPattern grant_pattern(std::string_view text) {
    auto init = parse_constructor_string(text);
    EXPECT_TRUE(init.has_value());
    if (!init->search || init->search->empty()) {
        init->search = "*";
    }
    if (!init->hash || init->hash->empty()) {
        init->hash = "*";
    }
    if (!init->pathname || init->pathname->empty() || *init->pathname == "/") {
        init->pathname = "*";
    }
    auto pattern = UrlPattern::compile(*init);
    EXPECT_TRUE(pattern.has_value()) << pattern.error().debug();
    return std::move(*pattern);
}

TEST(ConstructorString, HostWithoutPortGetsTheEmptyPort) {
    auto init = parse_constructor_string("https://app.quellmark.example");
    ASSERT_TRUE(init.has_value());
    EXPECT_EQ(init->protocol, "https");
    EXPECT_EQ(init->hostname, "app.quellmark.example");
    // The port is the empty string, not absent, when the host has no port, while the components
    // the string never reached stay absent.
    EXPECT_EQ(init->port, "");
    EXPECT_FALSE(init->username.has_value());
    EXPECT_FALSE(init->password.has_value());
    EXPECT_FALSE(init->pathname.has_value());
    EXPECT_FALSE(init->search.has_value());
    EXPECT_FALSE(init->hash.has_value());

    auto any_port = parse_constructor_string("https://*:*");
    ASSERT_TRUE(any_port.has_value());
    EXPECT_EQ(any_port->hostname, "*");
    EXPECT_EQ(any_port->port, "*");

    auto relative = parse_constructor_string("/a/b?q=1#h");
    ASSERT_TRUE(relative.has_value());
    EXPECT_EQ(relative->pathname, "/a/b");
    EXPECT_EQ(relative->search, "q=1");
    EXPECT_EQ(relative->hash, "h");
    EXPECT_FALSE(relative->protocol.has_value());
}

TEST(GrantPattern, MatchesTheHostOnHttpsAndTheDefaultPortOnly) {
    const UrlPattern pattern = grant_pattern("https://quellmark.example");
    EXPECT_EQ(pattern.protocol(), "https");
    EXPECT_EQ(pattern.username(), "*");
    EXPECT_EQ(pattern.password(), "*");
    EXPECT_EQ(pattern.hostname(), "quellmark.example");
    // The empty port pattern accepts only the default port: URL parsing drops ":443" for https, so
    // that case matches, while ":8443" keeps its port and fails.
    EXPECT_EQ(pattern.port(), "");
    EXPECT_EQ(pattern.pathname(), "*");
    EXPECT_EQ(pattern.search(), "*");
    EXPECT_EQ(pattern.hash(), "*");
    // Every component is a literal or "*", so no custom regular expression is involved.
    EXPECT_FALSE(pattern.has_regexp_groups());

    const std::vector<std::pair<const char*, bool>> cases = {
        {"https://quellmark.example/", true},
        {"https://quellmark.example/any/path?x=1#frag", true},
        {"https://QuellMark.Example:443/", true},  // canonical host, default port
        {"https://user:pw@quellmark.example/", true},
        {"http://quellmark.example/", false},
        {"https://quellmark.example:8443/", false},
        {"https://app.quellmark.example/", false},
        {"https://quellmark.example.evil/", false},
        {"wss://quellmark.example/", false},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        // Each URL is tried twice, as a parsed Url and as a string that test() parses itself. The
        // string form returns an expected, so has_value separates an error from a plain non-match.
        EXPECT_EQ(pattern.test(parse_url(text)), expected);
        auto by_string = pattern.test(std::string(text));
        ASSERT_TRUE(by_string.has_value());
        EXPECT_EQ(*by_string, expected);
    }
}

TEST(GrantPattern, PlainAndWildcardComponentsNeitherRunARegexNorAllocate) {
    const UrlPattern pattern = grant_pattern("https://app.quellmark.example");
    const url::Url hit = parse_url("https://app.quellmark.example/feed/42?tab=new#top");
    const url::Url miss = parse_url("https://app.quellmark.example:8443/feed");

    // The counter is read right around the two test() calls; parsing the URLs and compiling the
    // pattern happened before and are not counted.
    const std::size_t before = g_allocations.load();
    const bool hit_result = pattern.test(hit);
    const bool miss_result = pattern.test(miss);
    const std::size_t after = g_allocations.load();

    EXPECT_TRUE(hit_result);
    EXPECT_FALSE(miss_result);
    // Zero new allocations on both the hit and the port miss shows that matching compares
    // components without building strings.
    EXPECT_EQ(after - before, 0u);
}

TEST(PlainComponents, ExactPathComparisonFollowsThePathSerializer) {
    struct Case {
        UrlPatternInit init;
        UrlPatternOptions options;
        const char* url;
        bool expected;
    };
    // Paths are compared as the URL path serializer writes them, with no slack for a trailing
    // slash. "/caf%C3%A9" matches the raw UTF-8 because URL parsing percent-encodes the path.
    // {true} sets ignore_case.
    const std::vector<Case> cases = {
        {{.pathname = "/a/b"}, {}, "https://x.example/a/b", true},
        {{.pathname = "/a/b"}, {}, "https://x.example/a/b/", false},
        {{.pathname = "/a/b"}, {}, "https://x.example/a", false},
        {{.pathname = "/a/b"}, {}, "https://x.example/a/bc", false},
        {{.pathname = "/"}, {}, "https://x.example", true},
        {{.pathname = "/caf%C3%A9"}, {}, "https://x.example/caf\xC3\xA9", true},
        {{.pathname = "/A/B"}, {true}, "https://x.example/a/b", true},  // ignore case
        // The "/." that keeps such a path apart from a host is the URL serializer's, not
        // the path's.
        {{.protocol = "foo", .pathname = "//p"}, {}, "foo:/.//p", true},
        {{.protocol = "foo", .pathname = "/.//p"}, {}, "foo:/.//p", false},
        {{.protocol = "mailto", .pathname = "a@b.example"}, {}, "mailto:a@b.example", true},
        {{.protocol = "mailto", .pathname = "a@b.example"}, {}, "mailto:a@c.example", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Each case compiles its own pattern with its own options.
        auto pattern = UrlPattern::compile(c.init, c.options);
        ASSERT_TRUE(pattern.has_value()) << pattern.error().debug();
        EXPECT_EQ(pattern->test(parse_url(c.url)), c.expected);
        auto by_string = pattern->test(std::string(c.url));
        ASSERT_TRUE(by_string.has_value());
        EXPECT_EQ(*by_string, c.expected);
    }
}

TEST(Matching, ExecReportsGroupsPerComponent) {
    // ":category" is a named group and "*" a wildcard; neither carries a custom regular
    // expression, so has_regexp_groups stays false.
    auto pattern = UrlPattern::compile("https://example.com/:category/*", std::nullopt);
    ASSERT_TRUE(pattern.has_value()) << pattern.error().debug();
    EXPECT_FALSE(pattern->has_regexp_groups());

    const url::Url u = parse_url("https://example.com/products/a/b");
    auto result = pattern->exec(u);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->pathname.input, "/products/a/b");
    using Groups = std::vector<std::pair<std::string, std::optional<std::string>>>;
    // The wildcard's group is named "0" and takes the rest of the path, "a/b". The search
    // component defaults to "*", so on an empty query it gives {"0", ""}. The literal hostname
    // gives no groups.
    EXPECT_EQ(result->pathname.groups, (Groups{{"category", "products"}, {"0", "a/b"}}));
    EXPECT_EQ(result->hostname.groups, Groups{});
    EXPECT_EQ(result->search.groups, (Groups{{"0", ""}}));
    // inputs holds what exec was given, here the single Url, reported as its href string.
    ASSERT_EQ(result->inputs.size(), 1u);
    EXPECT_EQ(std::get<std::string>(result->inputs[0]), "https://example.com/products/a/b");

    EXPECT_FALSE(pattern->test(parse_url("https://example.com/products")));
}

TEST(Matching, RegexpGroupsAndLongInputs) {
    // The custom group "(\\d+)" is a regular expression, so has_regexp_groups is true; "4a" fails
    // it.
    auto pattern = UrlPattern::compile(UrlPatternInit{.pathname = "/id/:n(\\d+)/*"});
    ASSERT_TRUE(pattern.has_value()) << pattern.error().debug();
    EXPECT_TRUE(pattern->has_regexp_groups());
    EXPECT_TRUE(pattern->test(parse_url("https://x.example/id/42/rest")));
    EXPECT_FALSE(pattern->test(parse_url("https://x.example/id/4a/rest")));

    // A path of 100000 digits and 100000 more characters must still be matched.
    const std::string long_path =
        "https://x.example/id/" + std::string(100000, '7') + "/" + std::string(100000, 'x');
    EXPECT_TRUE(pattern->test(parse_url(long_path)));
}

TEST(Errors, BadPatternsAndInputsAreErrorsNotCrashes) {
    // A relative constructor string without a base URL.
    EXPECT_FALSE(UrlPattern::compile("/foo", std::nullopt).has_value());
    // A dictionary input with a base URL beside it.
    auto pattern = UrlPattern::compile(UrlPatternInit{.pathname = "/foo"});
    ASSERT_TRUE(pattern.has_value());
    // A dictionary input together with a separate base URL is an error, not a non-match.
    EXPECT_FALSE(
        pattern->test(UrlPatternInit{.pathname = "/foo"}, "https://x.example").has_value());
    // An input that does not parse is no match.
    auto unparsable = pattern->test(std::string("not a url"));
    ASSERT_TRUE(unparsable.has_value());
    EXPECT_FALSE(*unparsable);

    // An unsupported feature in a custom group names the feature.
    auto lookahead = UrlPattern::compile(UrlPatternInit{.pathname = "/(a(?=b))"});
    ASSERT_FALSE(lookahead.has_value());
    // The wpt runner relies on this message prefix to skip such cases instead of failing them.
    EXPECT_EQ(lookahead.error().message, "regular-expression feature not supported: lookahead");

    // Many groups, or long runs of wildcards and braces: a clear error, fast.
    std::string many_groups;
    // 1000 named groups "/:g0/:g1/…" are refused.
    for (int i = 0; i < 1000; ++i) {
        many_groups += "/:g" + std::to_string(i);
    }
    EXPECT_FALSE(UrlPattern::compile(UrlPatternInit{.pathname = many_groups}).has_value());
    EXPECT_FALSE(
        UrlPattern::compile(UrlPatternInit{.pathname = std::string(100000, '*')}).has_value());
    EXPECT_FALSE(UrlPattern::compile(std::string(100000, '{'), std::nullopt).has_value());
    EXPECT_FALSE(
        UrlPattern::compile(UrlPatternInit{.pathname = std::string(100000, '(')}).has_value());
    // A space makes the hostname invalid.
    EXPECT_FALSE(UrlPattern::compile(UrlPatternInit{.hostname = "bad host"}).has_value());
    // The same group name twice is refused.
    EXPECT_FALSE(UrlPattern::compile(UrlPatternInit{.pathname = "/:id/:id"}).has_value());
}

}  // namespace
}  // namespace kandrel::urlpattern
