/*
 * Checks the permission catalogue: a map from key to manifest, iterated in byte order. Each
 * manifest holds allow- and deny- entries, each for one command, plus one default group. The
 * catalogue is built once; keys_of lists a map's keys in iteration order, and manifest looks one
 * key up. The tests pin per-key and total counts, the rule tying identifiers to commands, and the
 * order of entries and group members. They also check that identifiers shared by several keys stay
 * separate entries.
 */
#include "context/permissions/permission_catalogue.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kandrel::permissions {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

const PermissionCatalogue& catalogue() {
    // Built on first use and reused by every test.
    static const PermissionCatalogue built = build_permission_catalogue();
    return built;
}

template <typename Map>
std::vector<std::string> keys_of(const Map& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) {
        keys.push_back(key);
    }
    return keys;
}

const PermissionManifest& manifest(std::string_view key) {
    const auto found = catalogue().find(key);
    EXPECT_NE(found, catalogue().end()) << key;
    return found->second;
}

TEST(PermissionCatalogue, HoldsTheElevenKeysInByteOrder) {
    // Byte order puts core before core:app because a prefix sorts first, and core:webview before
    // core:window since e precedes i.
    EXPECT_THAT(
        keys_of(catalogue()),
        ElementsAre("core", "core:app", "core:event", "core:image", "core:menu", "core:path",
                    "core:resources", "core:tray", "core:webview", "core:window", "window-state"));
}

struct KeyCounts {
    std::string_view key;
    std::size_t permissions;
    std::size_t members;
};

class PerKey : public testing::TestWithParam<KeyCounts> {};

TEST_P(PerKey, HasTwoPermissionsPerCommandAndItsDefaultGroup) {
    const PermissionManifest& m = manifest(GetParam().key);
    // Each command contributes an allow- and a deny- entry, so core:window's 156 entries stand for
    // 78 commands.
    EXPECT_EQ(m.permissions.size(), GetParam().permissions);
    ASSERT_TRUE(m.default_group.has_value());
    EXPECT_EQ(m.default_group->identifier, "default");
    EXPECT_EQ(m.default_group->description, "");
    EXPECT_EQ(m.default_group->members.size(), GetParam().members);
    EXPECT_TRUE(m.groups.empty());
    EXPECT_FALSE(m.global_scope_schema.has_value());
}

// core has no permissions but nine group members; the member counts sum to 104 and the permission
// counts to 332, matching the totals test.
INSTANTIATE_TEST_SUITE_P(
    Table, PerKey,
    testing::Values(KeyCounts{"core", 0, 9}, KeyCounts{"core:app", 30, 8},
                    KeyCounts{"core:event", 8, 4}, KeyCounts{"core:image", 10, 5},
                    KeyCounts{"core:menu", 44, 22}, KeyCounts{"core:path", 16, 8},
                    KeyCounts{"core:resources", 2, 1}, KeyCounts{"core:tray", 24, 12},
                    KeyCounts{"core:webview", 36, 4}, KeyCounts{"core:window", 156, 28},
                    KeyCounts{"window-state", 6, 3}));

TEST(PermissionCatalogue, TotalsAndTheShapeOfEveryEntry) {
    std::size_t permissions = 0;
    std::size_t members = 0;
    for (const auto& [key, m] : catalogue()) {
        permissions += m.permissions.size();
        members += m.default_group->members.size();
        bool seen_deny = false;
        for (const auto& [identifier, entry] : m.permissions) {
            SCOPED_TRACE(key + " " + identifier);
            EXPECT_EQ(entry.identifier, identifier);
            // Only the identifier and one command list are ever filled.
            EXPECT_FALSE(entry.description || entry.scope_allow || entry.scope_deny ||
                         entry.platforms || entry.version);
            const bool allow = identifier.starts_with("allow-");
            ASSERT_TRUE(allow || identifier.starts_with("deny-"));
            // allow- sorts before deny- in byte order, so one pass can flag any allow- entry seen
            // after a deny- entry.
            EXPECT_FALSE(allow && seen_deny) << "every allow- entry precedes every deny- entry";
            seen_deny = seen_deny || !allow;
            const auto& commands = allow ? entry.allow_commands : entry.deny_commands;
            const auto& others = allow ? entry.deny_commands : entry.allow_commands;
            ASSERT_EQ(commands.size(), 1U);
            EXPECT_TRUE(others.empty());
            // The identifier is the prefix plus the command with underscores turned into hyphens:
            // command app_hide gives allow-app-hide.
            std::string expected = commands[0];
            std::ranges::replace(expected, '_', '-');
            EXPECT_EQ(identifier, (allow ? "allow-" : "deny-") + expected);
            // Each allow- entry has its deny- twin.
            if (allow) {
                EXPECT_TRUE(m.permissions.contains("deny-" + expected));
            }
        }
        // Members of core name other keys' default groups, not permissions of core, so the check
        // skips it.
        if (key != "core") {
            for (const auto& member : m.default_group->members) {
                EXPECT_TRUE(member.starts_with("allow-") && m.permissions.contains(member))
                    << key << " " << member;
            }
        }
    }
    EXPECT_EQ(permissions, 332U);
    EXPECT_EQ(members, 104U);
}

TEST(PermissionCatalogue, CoreGroupNamesOtherDefaultsAndHasNoPermissions) {
    const PermissionManifest& core = manifest("core");
    EXPECT_TRUE(core.permissions.empty());
    // These members keep their listed order, which differs from the map's key order.
    EXPECT_THAT(core.default_group->members,
                ElementsAre("core:path:default", "core:event:default", "core:window:default",
                            "core:webview:default", "core:app:default", "core:image:default",
                            "core:resources:default", "core:menu:default", "core:tray:default"));
}

TEST(PermissionCatalogue, AppKeyKeepsGroupOrderButSortsPermissions) {
    const PermissionManifest& app = manifest("core:app");
    const auto keys = keys_of(app.permissions);
    // Permission keys come out sorted while group members keep their listed order; with 30
    // entries, 15 allow- then 15 deny-, index 15 is the first deny- entry.
    EXPECT_THAT(std::vector(keys.begin(), keys.begin() + 5),
                ElementsAre("allow-app-hide", "allow-app-show", "allow-bundle-type",
                            "allow-corvel-version", "allow-default-window-icon"));
    EXPECT_EQ(keys[15], "deny-app-hide");
    EXPECT_EQ(keys.back(), "deny-version");
    EXPECT_THAT(app.default_group->members,
                ElementsAre("allow-version", "allow-name", "allow-corvel-version",
                            "allow-identifier", "allow-bundle-type", "allow-register-listener",
                            "allow-remove-listener", "allow-supports-multiple-windows"));
}

struct OrderCase {
    std::string_view key;
    std::vector<std::string_view> in_order;  // consecutive identifiers
};

class ShorterFirst : public testing::TestWithParam<OrderCase> {};

TEST_P(ShorterFirst, PrefixSortsBeforeItsExtensions) {
    const auto keys = keys_of(manifest(GetParam().key).permissions);
    const auto first = std::ranges::find(keys, GetParam().in_order.front());
    ASSERT_NE(first, keys.end());
    // Makes sure the slice below cannot run past the end.
    ASSERT_GE(static_cast<std::size_t>(keys.end() - first), GetParam().in_order.size());
    EXPECT_THAT(std::vector(first, first + static_cast<std::ptrdiff_t>(GetParam().in_order.size())),
                ElementsAreArray(GetParam().in_order));
}

// Each run must sit consecutively in byte order; a shorter identifier sorts before any identifier
// that extends it, as allow-set-icon before allow-set-icon-as-template.
INSTANTIATE_TEST_SUITE_P(
    Table, ShorterFirst,
    testing::Values(
        OrderCase{
            "core:tray",
            {"allow-set-icon", "allow-set-icon-as-template", "allow-set-icon-with-as-template"}},
        OrderCase{"core:window",
                  {"allow-set-size", "allow-set-size-constraints", "allow-set-skip-taskbar"}},
        OrderCase{"core:webview", {"allow-create-webview", "allow-create-webview-window"}},
        OrderCase{"core:menu",
                  {"allow-set-as-app-menu", "allow-set-as-help-menu-for-nsapp",
                   "allow-set-as-window-menu", "allow-set-as-windows-menu-for-nsapp"}},
        OrderCase{"core:resources", {"allow-close", "deny-close"}}));

TEST(PermissionCatalogue, EqualIdentifiersUnderSeveralKeysAreSeparateEntries) {
    const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> shared{
        {"allow-new", {"core:image", "core:menu", "core:tray"}},
        {"deny-set-icon", {"core:menu", "core:tray", "core:window"}},
        {"allow-close", {"core:resources", "core:window"}},
        {"allow-is-enabled", {"core:menu", "core:window"}},
        {"allow-set-enabled", {"core:menu", "core:window"}},
        {"allow-set-title", {"core:tray", "core:window"}},
    };
    for (const auto& [identifier, keys] : shared) {
        std::vector<const PermissionEntry*> entries;
        for (const auto key : keys) {
            // Each key must hold its own entry; distinct addresses with equal identifiers show the
            // entries are not shared.
            const auto found = manifest(key).permissions.find(identifier);
            ASSERT_NE(found, manifest(key).permissions.end()) << key << " " << identifier;
            entries.push_back(&found->second);
        }
        for (std::size_t i = 1; i < entries.size(); ++i) {
            EXPECT_NE(entries[i], entries[0]);
            EXPECT_EQ(entries[i]->identifier, entries[0]->identifier);
        }
    }
}

TEST(PermissionCatalogue, WindowGroupIsNotTheGrantedSet) {
    const auto& members = manifest("core:window").default_group->members;
    const auto has = [&](std::string_view id) {
        return std::ranges::find(members, id) != members.end();
    };
    // The default group holds is-focused and internal-toggle-maximize, which the built-in
    // authority refuses. It lacks close, hide, minimize, start-dragging and toggle-maximize, which
    // that authority grants; is-maximized is in both.
    EXPECT_TRUE(has("allow-is-focused"));
    EXPECT_TRUE(has("allow-internal-toggle-maximize"));
    EXPECT_TRUE(has("allow-is-maximized"));
    for (const auto id : {"allow-close", "allow-hide", "allow-minimize", "allow-start-dragging",
                          "allow-toggle-maximize"}) {
        EXPECT_FALSE(has(id)) << id;
    }
    EXPECT_EQ(members.front(), "allow-get-all-windows");
    EXPECT_EQ(members.back(), "allow-internal-toggle-maximize");
}

}  // namespace
}  // namespace kandrel::permissions
