/*
 * Tests compile_remote_origin_pattern, which turns pattern text into its source plus a compiled
 * URL pattern with one value per component. It also tests test_remote_origin, which asks whether a
 * parsed page address matches every component. Tables check the filled-in defaults and the
 * matching outcomes. Other tests cover refused texts and a pattern with no compiled part.
 */
#include "context/permissions/remote_origin_pattern.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kandrel::permissions {
namespace {

struct Components {
    std::string_view text;
    // Expected value of each compiled component for the given text.
    std::string_view protocol, username, password, hostname, port, pathname, search, hash;
};

class CompileRemoteOrigin : public testing::TestWithParam<Components> {};

// What the text does not name admits anything; a host without a port admits the default port.
TEST_P(CompileRemoteOrigin, FillsTheDefaults) {
    const Components& c = GetParam();
    const auto pattern = compile_remote_origin_pattern(c.text);
    ASSERT_TRUE(pattern) << pattern.error().message;
    EXPECT_EQ(pattern->source, c.text);
    ASSERT_NE(pattern->compiled, nullptr);
    const auto& p = *pattern->compiled;
    EXPECT_EQ(p.protocol(), c.protocol);
    EXPECT_EQ(p.username(), c.username);
    EXPECT_EQ(p.password(), c.password);
    EXPECT_EQ(p.hostname(), c.hostname);
    EXPECT_EQ(p.port(), c.port);
    EXPECT_EQ(p.pathname(), c.pathname);
    EXPECT_EQ(p.search(), c.search);
    EXPECT_EQ(p.hash(), c.hash);
}

// A trailing slash or an empty query and fragment still leave path, search and hash as wildcards;
// only written values, as in the 8443 case, are kept as given.
INSTANTIATE_TEST_SUITE_P(Table, CompileRemoteOrigin,
                         testing::Values(Components{"https://quellmark.example", "https", "*", "*",
                                                    "quellmark.example", "", "*", "*", "*"},
                                         Components{"https://quellmark.example/", "https", "*", "*",
                                                    "quellmark.example", "", "*", "*", "*"},
                                         Components{"https://quellmark.example/?#", "https", "*",
                                                    "*", "quellmark.example", "", "*", "*", "*"},
                                         Components{"https://quellmark.example:8443/app?x#y",
                                                    "https", "*", "*", "quellmark.example", "8443",
                                                    "/app", "x", "y"}));

struct PageCase {
    std::string_view pattern;
    std::string_view page;
    bool admitted;
};

class TestRemoteOrigin : public testing::TestWithParam<PageCase> {};

TEST_P(TestRemoteOrigin, MatchesAllComponents) {
    const auto pattern = compile_remote_origin_pattern(GetParam().pattern);
    ASSERT_TRUE(pattern) << pattern.error().message;
    const auto page = url::parse(GetParam().page);
    ASSERT_TRUE(page) << GetParam().page;
    EXPECT_EQ(test_remote_origin(*pattern, *page), GetParam().admitted);
}

// The default port 443 matches a pattern with no port, but 444 does not. A written path is exact,
// so /app refuses /app/x, and a written port 8443 refuses the default port. A leading *. label
// needs one extra label, so it refuses the bare host.
INSTANTIATE_TEST_SUITE_P(
    Table, TestRemoteOrigin,
    testing::Values(PageCase{"https://a.example", "https://a.example/deep/path?q=1#h", true},
                    PageCase{"https://a.example", "https://a.example:443", true},
                    PageCase{"https://a.example", "https://a.example:444", false},
                    PageCase{"https://a.example", "https://b.a.example", false},
                    PageCase{"https://a.example/app", "https://a.example/app", true},
                    PageCase{"https://a.example/app", "https://a.example/app/x", false},
                    PageCase{"https://a.example:8443", "https://a.example:8443/x", true},
                    PageCase{"https://a.example:8443", "https://a.example/x", false},
                    PageCase{"https://*.a.example", "https://b.a.example/", true},
                    PageCase{"https://*.a.example", "https://a.example/", false}));

TEST(CompileRemoteOrigin, RefusesBadPatternText) {
    // An unclosed group, a port above 65535 and an unclosed brace all fail to compile.
    for (const std::string_view text : {"https://(", "https://a.example:99999", "{"}) {
        EXPECT_FALSE(compile_remote_origin_pattern(text)) << text;
    }
}

// There is no base address to take a scheme from: a text that names none would otherwise admit
// every scheme, data: and file: among them.
TEST(CompileRemoteOrigin, RefusesTextWithoutAScheme) {
    for (const std::string_view text : {"quellmark.example", "//quellmark.example", "/app", ""}) {
        const auto pattern = compile_remote_origin_pattern(text);
        ASSERT_FALSE(pattern) << text;
        // The error text quotes the given text, the empty one included.
        EXPECT_EQ(pattern.error().message,
                  "a relative constructor string needs a base URL: \"" + std::string{text} + "\"");
    }
    // A scheme named as a wildcard is still named.
    const auto any_scheme = compile_remote_origin_pattern("*://quellmark.example");
    ASSERT_TRUE(any_scheme) << any_scheme.error().message;
    // A wildcard scheme admits even wss.
    EXPECT_TRUE(test_remote_origin(*any_scheme, url::parse("wss://quellmark.example/").value()));
}

TEST(TestRemoteOrigin, PatternWithoutCompiledPartAdmitsNothing) {
    // A source text without a compiled part admits nothing, not even the page it names.
    const RemoteOriginPattern empty{.compiled = nullptr, .source = "https://a.example"};
    EXPECT_FALSE(test_remote_origin(empty, url::parse("https://a.example/").value()));
}

}  // namespace
}  // namespace kandrel::permissions
