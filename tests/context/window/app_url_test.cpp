/*
 * Tests resolve_app_url, which turns a window's content address into the address actually opened,
 * given the frontend base address. App paths resolve against the frontend, except the exact text
 * "index.html", which stands for the frontend address itself with its query and fragment. External
 * and custom-protocol addresses pass through unchanged. The parsed helper turns each literal into
 * a url::Url, and the table-driven suite compares the resolved href with the expected text.
 */
#include "context/window/app_url.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/url/url.hpp"

namespace kandrel::window {
namespace {

// A failed parse is reported as a test failure naming the text, and an empty url::Url is returned
// so the calling test still reaches its own assertions instead of throwing.
url::Url parsed(const std::string& text) {
    auto address = url::parse(text);
    EXPECT_TRUE(address) << text;
    return address.value_or(url::Url{});
}

struct AppPathCase {
    const char* path;
    const char* frontend;
    const char* opens;
};

// Each AppPathCase gives the app path, the frontend base and the href expected after resolution.
class ResolveAppUrl : public testing::TestWithParam<AppPathCase> {};

TEST_P(ResolveAppUrl, OpensTheExpectedAddress) {
    const auto& c = GetParam();
    const url::Url frontend = parsed(c.frontend);
    const auto opened = resolve_app_url(AppPath{c.path}, frontend);
    ASSERT_TRUE(opened) << c.path;
    // The path is quoted in the failure message so that a trailing space, as in "index.html ", is
    // visible.
    EXPECT_EQ(opened->href(), c.opens) << '"' << c.path << '"';
}

INSTANTIATE_TEST_SUITE_P(
    AppPaths, ResolveAppUrl,
    testing::Values(
        // Exactly "index.html": the frontend address itself, query kept.
        AppPathCase{"index.html", "https://app.quellmark.example/?app=palvery",
                    "https://app.quellmark.example/?app=palvery"},
        AppPathCase{"index.html", "https://h.example/deep/start.html?a=1#top",
                    "https://h.example/deep/start.html?a=1#top"},
        // Anything else resolves as a relative reference: last segment replaced, query gone.
        AppPathCase{"index.html ", "https://app.quellmark.example/?app=palvery",
                    "https://app.quellmark.example/index.html"},
        AppPathCase{"./index.html", "https://app.quellmark.example/?app=palvery",
                    "https://app.quellmark.example/index.html"},
        AppPathCase{"other.html", "https://app.quellmark.example/?app=palvery",
                    "https://app.quellmark.example/other.html"},
        AppPathCase{"other.html", "https://h.example/deep/start.html?a=1",
                    "https://h.example/deep/other.html"},
        AppPathCase{"INDEX.HTML", "https://h.example/?app=palvery", "https://h.example/INDEX.HTML"},
        // An empty reference keeps the whole base but its fragment, as the URL Standard has it.
        AppPathCase{"", "https://h.example/x?app=palvery#f", "https://h.example/x?app=palvery"}));

// These kinds ignore the frontend: the result equals the given address, not a resolution of it
// against the base.
TEST(ResolveAppUrl, AbsoluteAddressesAreUsedAsTheyAre) {
    const url::Url frontend = parsed("https://app.quellmark.example/?app=palvery");
    const url::Url external = parsed("http://other.example/page?q=1");
    const url::Url custom = parsed("corvel://localhost/index.html");
    EXPECT_EQ(resolve_app_url(ExternalAddress{external}, frontend), external);
    EXPECT_EQ(resolve_app_url(CustomProtocolAddress{custom}, frontend), custom);
}

TEST(ResolveAppUrl, AnAppPathThatDoesNotResolveIsAnError) {
    const url::Url frontend = parsed("https://app.quellmark.example/?app=palvery");
    // A scheme-relative reference whose host holds a space cannot resolve, so the call must fail
    // with a non-empty reason instead of returning an address.
    const auto opened = resolve_app_url(AppPath{"//bad host/"}, frontend);
    ASSERT_FALSE(opened);
    EXPECT_FALSE(opened.error().reason.empty());
}

}  // namespace
}  // namespace kandrel::window
