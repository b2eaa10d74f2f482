/*
 * Tests how command calls from web views are admitted. build_permission_authority builds the
 * built-in grants for one frontend host. select_command_grants picks the grants that admit a call
 * by origin, web view label and window label. resolve_command_access does the same after reading
 * the window label through a locked reader, and is_refused_by_check combines the result with the
 * command's kind and a guard flag. Parameter tables state outcomes as indices into the built-in
 * grant list, and hand-made authorities cover patterns, deny entries and scope ids.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "context/permissions/build_permission_authority.hpp"
#include "context/permissions/permission_authority.hpp"
#include "context/permissions/permission_check.hpp"
#include "support/url/url.hpp"

namespace kandrel::permissions {
namespace {

constexpr std::string_view kHost = "app.quellmark.example";

// The authority is built once and shared by every test; if building fails, the failure is recorded
// and an empty authority is used, so dependent tests fail on their expectations rather than
// stopping.
const PermissionAuthority& built_in() {
    static const PermissionAuthority authority = [] {
        auto built = build_permission_authority(kHost);
        EXPECT_TRUE(built.has_value()) << built.error();
        return std::move(built).value_or(PermissionAuthority{});
    }();
    return authority;
}

// A web view hosted by a window with the given label; counts how often its lock is taken.
struct FakeWebview {
    std::string window_label;
    bool has_window = true;
    int lock_count = 0;

    // The callback gets the label only inside the counted lock. With has_window false it is never
    // called, as for a web view with no hosting window.
    auto reader() {
        return [this](auto&& use) {
            ++lock_count;
            if (has_window) {
                use(std::string_view(window_label));
            }
        };
    }
};

// Which of the built-in grants (0 local, 1 site, 2 apex) a call gets; empty when refused.
std::vector<int> admitted_grants(const PermissionAuthority& authority, std::string_view command,
                                 const std::optional<std::string>& page, std::string_view webview,
                                 std::string_view window) {
    // No page text means a local call; a page that fails to parse is recorded and replaced by a
    // default Url.
    std::optional<url::Url> parsed;
    if (page) {
        auto result = url::parse(*page);
        EXPECT_TRUE(result.has_value()) << *page;
        parsed = std::move(result).value_or(url::Url{});
    }
    const CallOrigin origin = parsed ? CallOrigin{RemoteCall{*parsed}} : CallOrigin{LocalCall{}};
    FakeWebview host{.window_label = std::string(window)};
    const auto grants = resolve_command_access(authority, command, origin, webview, host.reader());
    // Every resolution reads the window label exactly once, refused calls and unknown commands
    // included.
    EXPECT_EQ(host.lock_count, 1);
    std::vector<int> indices;
    // A refusal is an absent optional, distinct from an empty list; here it becomes an empty index
    // list.
    if (!grants) {
        return indices;
    }
    EXPECT_FALSE(grants->empty()) << "a present result always holds a grant";
    const auto& all = authority.allowed.at(std::string(command));
    for (const CommandGrant& grant : *grants) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto* a = std::get_if<RemoteOrigin>(&grant.origin);
            const auto* b = std::get_if<RemoteOrigin>(&all[i].origin);
            // A returned grant matches entry i when both are local, or both are remote and hold
            // the same compiled pattern. The built-in list has a single local grant, so index 0 is
            // unambiguous.
            if ((a == nullptr) == (b == nullptr) &&
                (a == nullptr || a->pattern.compiled == b->pattern.compiled)) {
                indices.push_back(static_cast<int>(i));
            }
        }
    }
    return indices;
}

// --- the built-in authority ------------------------------------------------------------------

TEST(BuiltInAuthority, GrantsSixCommandsThreeGrantsEach) {
    // Every command gets the same three grants in order: local, then the site host, then its apex
    // with the first label dropped. Each grant is limited to the literal window label main.
    const PermissionAuthority& a = built_in();
    std::vector<std::string> keys;
    for (const auto& [command, grants] : a.allowed) {
        keys.push_back(command);
        ASSERT_EQ(grants.size(), 3U) << command;
        EXPECT_TRUE(std::holds_alternative<LocalOrigin>(grants[0].origin));
        EXPECT_EQ(std::get<RemoteOrigin>(grants[1].origin).pattern.source,
                  "https://app.quellmark.example");
        EXPECT_EQ(std::get<RemoteOrigin>(grants[2].origin).pattern.source,
                  "https://quellmark.example");
        for (const CommandGrant& grant : grants) {
            ASSERT_EQ(grant.window_patterns.size(), 1U);
            EXPECT_EQ(grant.window_patterns[0].source, "main");
            EXPECT_FALSE(grant.window_patterns[0].has_wildcards);
            EXPECT_TRUE(grant.webview_patterns.empty());
            EXPECT_FALSE(grant.scope_id.has_value());
        }
    }
    // The keys, in map iteration order, are exactly kGrantedWindowCommands; nothing is denied,
    // scoped or guarded.
    EXPECT_THAT(keys, testing::ElementsAreArray(kGrantedWindowCommands));
    EXPECT_TRUE(a.denied.empty());
    EXPECT_TRUE(a.command_scopes.empty());
    EXPECT_TRUE(a.global_scopes.empty());
    EXPECT_TRUE(a.command_scope_cache.empty());
    EXPECT_TRUE(a.global_scope_cache.empty());
    EXPECT_FALSE(a.guard_app_commands);
    // Eleven manifests, the same count as the permission catalogue's keys.
    EXPECT_EQ(a.manifests.size(), 11U);
}

struct CallCase {
    std::string_view name;
    std::string_view command;
    std::optional<std::string> page;  // absent: a local call
    std::string_view window;
    std::vector<int> grants;  // admitting grants; empty: refused
    // Defaults to main so most cases need not name the web view.
    std::string_view webview = "main";
};

// Lets gtest name each parameter by its case name in test output.
void PrintTo(const CallCase& c, std::ostream* os) {
    *os << c.name;
}

class GrantMatrix : public testing::TestWithParam<CallCase> {};

TEST_P(GrantMatrix, AdmitsExactlyTheExpectedGrants) {
    const CallCase& c = GetParam();
    EXPECT_EQ(admitted_grants(built_in(), c.command, c.page, c.webview, c.window), c.grants);
}

constexpr std::string_view kMinimize = "plugin:window|minimize";

// Only https on the default port, with host app.quellmark.example or quellmark.example, is
// admitted. A written port 443 and upper-case letters are admitted like the bare host, and path,
// query, fragment and credentials do not matter. Port 8443, http, wss, other or deeper subdomains,
// look-alike and suffix hosts, a host in the query, or the host used as user info are refused.
INSTANTIATE_TEST_SUITE_P(
    Origins, GrantMatrix,
    testing::Values(
        CallCase{"local", kMinimize, std::nullopt, "main", {0}},
        CallCase{"site", kMinimize, "https://app.quellmark.example/", "main", {1}},
        CallCase{"apex", kMinimize, "https://quellmark.example", "main", {2}},
        CallCase{"apex_any_path_query_fragment",
                 kMinimize,
                 "https://quellmark.example/a/b?c=d&e#f",
                 "main",
                 {2}},
        CallCase{"apex_credentials", kMinimize, "https://user:pw@quellmark.example/", "main", {2}},
        CallCase{
            "apex_port_443_written", kMinimize, "https://quellmark.example:443/x", "main", {2}},
        CallCase{"apex_upper_case_host", kMinimize, "https://QuellMark.Example/", "main", {2}},
        CallCase{"apex_port_8443", kMinimize, "https://quellmark.example:8443/", "main", {}},
        CallCase{"apex_http", kMinimize, "http://quellmark.example/", "main", {}},
        CallCase{"site_http", kMinimize, "http://app.quellmark.example/", "main", {}},
        CallCase{"other_subdomain", kMinimize, "https://www.quellmark.example/", "main", {}},
        CallCase{"deeper_subdomain", kMinimize, "https://a.app.quellmark.example/", "main", {}},
        CallCase{"suffix_host", kMinimize, "https://quellmark.example.evil.test/", "main", {}},
        CallCase{"lookalike_host", kMinimize, "https://evilquellmark.example/", "main", {}},
        CallCase{
            "host_in_query", kMinimize, "https://evil.test/?https://quellmark.example", "main", {}},
        CallCase{"host_as_user", kMinimize, "https://quellmark.example@evil.test/", "main", {}},
        CallCase{"other_scheme", kMinimize, "wss://quellmark.example/", "main", {}}));

// Command names match whole and case-sensitively, so a trailing pipe segment or a truncated name
// is refused. Commands outside the six granted, such as maximize, or is_focused from the window
// default group, are refused too.
INSTANTIATE_TEST_SUITE_P(
    Commands, GrantMatrix,
    testing::Values(
        CallCase{"close", "plugin:window|close", std::nullopt, "main", {0}},
        CallCase{"hide", "plugin:window|hide", std::nullopt, "main", {0}},
        CallCase{"is_maximized", "plugin:window|is_maximized", std::nullopt, "main", {0}},
        CallCase{"start_dragging",
                 "plugin:window|start_dragging",
                 "https://quellmark.example/",
                 "main",
                 {2}},
        CallCase{"toggle_maximize", "plugin:window|toggle_maximize", std::nullopt, "main", {0}},
        CallCase{"letter_case", "plugin:window|Minimize", std::nullopt, "main", {}},
        CallCase{"prefix_case", "Plugin:window|minimize", std::nullopt, "main", {}},
        CallCase{"pipe_suffix", "plugin:window|close|x", std::nullopt, "main", {}},
        CallCase{"prefix_only", "plugin:window|clos", std::nullopt, "main", {}},
        CallCase{"internal_toggle_maximize",
                 "plugin:window|internal_toggle_maximize",
                 std::nullopt,
                 "main",
                 {}},
        CallCase{"maximize", "plugin:window|maximize", std::nullopt, "main", {}},
        CallCase{"in_default_group_only", "plugin:window|is_focused", std::nullopt, "main", {}},
        CallCase{"window_state", "plugin:window-state|save_window_state", std::nullopt, "main", {}},
        CallCase{"empty", "", std::nullopt, "main", {}}));

// Window labels compare exactly: star and question mark in the caller's label are plain characters
// against the literal pattern main, and a remote call from another window is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Labels, GrantMatrix,
    testing::Values(
        CallCase{"upper_case_window", kMinimize, std::nullopt, "Main", {}},
        CallCase{"empty_window", kMinimize, std::nullopt, "", {}},
        CallCase{"star_window", kMinimize, std::nullopt, "*", {}},
        CallCase{"question_window", kMinimize, std::nullopt, "?", {}},
        CallCase{"longer_window", kMinimize, std::nullopt, "main2", {}},
        CallCase{"remote_other_window", kMinimize, "https://quellmark.example/", "settings", {}},
        // Grants have no web view patterns: only the window decides.
        CallCase{"other_webview", kMinimize, std::nullopt, "main", {0}, "side"},
        CallCase{"main_webview_other_window", kMinimize, std::nullopt, "side", {}, "main"}));

// The grant handed back holds the same compiled pattern as the stored apex grant, index 2.
TEST(BuiltInAuthority, CopiesShareTheCompiledPattern) {
    const auto page = url::parse("https://quellmark.example/");
    ASSERT_TRUE(page);
    FakeWebview host{.window_label = "main"};
    const auto grants =
        resolve_command_access(built_in(), kMinimize, RemoteCall{*page}, "main", host.reader());
    ASSERT_TRUE(grants && grants->size() == 1);
    const auto& stored =
        std::get<RemoteOrigin>(built_in().allowed.at(std::string(kMinimize))[2].origin);
    EXPECT_EQ(std::get<RemoteOrigin>((*grants)[0].origin).pattern.compiled,
              stored.pattern.compiled);
}

TEST(BuiltInAuthority, WebviewWithoutWindowIsRefused) {
    // Without a window the callback never runs, so even a local call is refused, yet the lock is
    // still taken once.
    FakeWebview host{.window_label = "main", .has_window = false};
    EXPECT_FALSE(resolve_command_access(built_in(), kMinimize, LocalCall{}, "main", host.reader()));
    EXPECT_EQ(host.lock_count, 1);
}

struct HostCase {
    std::string_view host;
    std::optional<std::string_view> apex;  // absent: refused
};

class FrontendHost : public testing::TestWithParam<HostCase> {};

// apex_host drops the first dot-separated label, so x-1.y.z gives y.z. A single label, an empty
// label, or a host carrying a path, port or user info is refused with an invalid frontend host
// error, and build_permission_authority fails with that same text.
TEST_P(FrontendHost, ApexIsTheHostWithoutItsFirstLabel) {
    const auto apex = apex_host(GetParam().host);
    if (GetParam().apex) {
        ASSERT_TRUE(apex) << apex.error();
        EXPECT_EQ(*apex, *GetParam().apex);
        EXPECT_TRUE(build_permission_authority(GetParam().host));
    } else {
        ASSERT_FALSE(apex);
        EXPECT_THAT(apex.error(), testing::HasSubstr("invalid frontend host"));
        const auto built = build_permission_authority(GetParam().host);
        ASSERT_FALSE(built);
        EXPECT_EQ(built.error(), apex.error());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrontendHost,
    testing::Values(HostCase{"app.quellmark.example", "quellmark.example"}, HostCase{"a.b", "b"},
                    HostCase{"x-1.y.z", "y.z"}, HostCase{"localhost", std::nullopt},
                    HostCase{"", std::nullopt}, HostCase{".example", std::nullopt},
                    HostCase{"app.", std::nullopt}, HostCase{"a..b", std::nullopt},
                    HostCase{"a.b/c", std::nullopt}, HostCase{"a.b:443", std::nullopt},
                    HostCase{"user@a.b", std::nullopt}));

// --- hand-made grants ------------------------------------------------------------------------

LabelPattern label(std::string_view text) {
    // A text that fails to compile is recorded and replaced by a default LabelPattern.
    auto pattern = wildcard::compile_label_pattern(text);
    EXPECT_TRUE(pattern) << text;
    return pattern.value_or(LabelPattern{});
}

CommandGrant local_grant(std::vector<std::string_view> windows,
                         std::vector<std::string_view> webviews,
                         std::optional<std::uint64_t> scope = std::nullopt) {
    // Tests below use the scope id only as a tag that tells grants apart in results.
    CommandGrant grant{
        .origin = LocalOrigin{}, .window_patterns = {}, .webview_patterns = {}, .scope_id = scope};
    for (const auto w : windows) {
        grant.window_patterns.push_back(label(w));
    }
    for (const auto w : webviews) {
        grant.webview_patterns.push_back(label(w));
    }
    return grant;
}

const url::Url& remote_page() {
    static const url::Url page = url::parse("https://a.b/").value();
    return page;
}

std::optional<GrantList> resolve_local(const PermissionAuthority& a, std::string_view command,
                                       std::string_view webview, std::string_view window) {
    return select_command_grants(a, command, LocalCall{}, webview, window);
}

TEST(GrantSelection, WebviewPatternsThenWindowPatterns) {
    PermissionAuthority a;
    // A grant admits a local call when its web view pattern matches the web view label or its
    // window pattern matches the window label; results keep table order.
    a.allowed["cmd"] = {local_grant({"main"}, {"panel"}, 1), local_grant({"other"}, {"main"}, 2),
                        local_grant({}, {}, 3), local_grant({"m*"}, {}, 4)};
    const auto scopes = [](const std::optional<GrantList>& grants) {
        std::vector<std::uint64_t> ids;
        // value_or turns a refusal into an empty list and a missing scope id into 0.
        for (const auto& g : grants.value_or(GrantList{})) {
            ids.push_back(g.scope_id.value_or(0));
        }
        return ids;
    };
    // Web view "main" matches grant 2's web view pattern; window "main" grants 1 and 4.
    EXPECT_THAT(scopes(resolve_local(a, "cmd", "main", "main")), testing::ElementsAre(1, 2, 4));
    // Only grant 1 names the web view panel, and no window pattern matches x.
    EXPECT_THAT(scopes(resolve_local(a, "cmd", "panel", "x")), testing::ElementsAre(1));
    // Grant 2 is admitted through its window pattern alone.
    EXPECT_THAT(scopes(resolve_local(a, "cmd", "z", "other")), testing::ElementsAre(2));
    EXPECT_FALSE(resolve_local(a, "cmd", "z", "z"));  // the pattern-less grant never matches
    // Every grant here is local, so a remote call finds none.
    EXPECT_FALSE(select_command_grants(a, "cmd", RemoteCall{remote_page()}, "main", "main"));
}

TEST(GrantSelection, DenyEntryRefusesTheCallsItsGrantsAdmit) {
    PermissionAuthority a;
    a.allowed["cmd"] = {local_grant({"*"}, {})};
    // A deny grant refuses exactly the calls it would itself admit; a deny entry under another
    // command leaves cmd untouched.
    a.denied["cmd"] = {local_grant({"main"}, {})};
    a.denied["other"] = {local_grant({"*"}, {})};
    EXPECT_FALSE(resolve_local(a, "cmd", "main", "main"));
    EXPECT_TRUE(resolve_local(a, "cmd", "main", "second"));  // the deny grant does not admit it
    EXPECT_FALSE(select_command_grants(a, "cmd", RemoteCall{remote_page()}, "main",
                                       "main"));  // no allowed grant for remote calls
    // An empty deny entry admits nothing and so refuses nothing.
    a.denied["cmd"].clear();
    EXPECT_TRUE(resolve_local(a, "cmd", "main", "main"));
}

// --- the check -------------------------------------------------------------------------------

struct CheckCase {
    std::string_view command;
    bool remote;
    bool guard;
    bool admitted;
    bool refused;
};

class PermissionCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(PermissionCheck, RefusesOnlyWhereItApplies) {
    const CheckCase& c = GetParam();
    static const url::Url page = url::parse("https://evil.test/").value();
    const CallOrigin origin = c.remote ? CallOrigin{RemoteCall{page}} : CallOrigin{LocalCall{}};
    EXPECT_EQ(is_refused_by_check(c.command, origin, c.guard, c.admitted), c.refused);
}

// A plugin: command is refused unless admitted. The channel fetch command is not refused in either
// listed case, while another channel command or fetch with a suffix is treated like any plugin
// command. An app command, a bare plugin without a colon included, passes a local unguarded call,
// but a remote call or the guard makes it need admission.
INSTANTIATE_TEST_SUITE_P(
    Table, PermissionCheck,
    testing::Values(CheckCase{"plugin:window|close", false, false, true, false},
                    CheckCase{"plugin:window|close", false, false, false, true},
                    CheckCase{"plugin:window|close", true, false, false, true},
                    CheckCase{kChannelFetchCommand, true, false, false, false},
                    CheckCase{kChannelFetchCommand, false, true, false, false},
                    CheckCase{"plugin:__CORVEL_CHANNEL__|other", true, false, false, true},
                    CheckCase{"plugin:__CORVEL_CHANNEL__|fetch|x", false, false, false, true},
                    CheckCase{"app_command", false, false, false, false},
                    CheckCase{"app_command", true, false, false, true},
                    CheckCase{"app_command", false, true, false, true},
                    CheckCase{"app_command", true, true, true, false},
                    CheckCase{"plugin", false, false, false, false}));

TEST(PermissionCheck, RefusalTextCarriesTheWholeCommand) {
    EXPECT_EQ(not_allowed_message("plugin:window|minimize"),
              "Command plugin:window|minimize not allowed by ACL");
    EXPECT_EQ(not_allowed_message("plugin:window|close|x"),
              "Command plugin:window|close|x not allowed by ACL");
}

}  // namespace
}  // namespace kandrel::permissions
