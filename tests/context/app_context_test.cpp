/*
 * Builds the application context once from an empty embedded asset table and checks that the fixed
 * configuration comes out as expected. The BuiltContext fixture shares one context among all its
 * tests, which only read it. The tests cover the window list, the identity texts and whether they
 * are copied or point at the constants, the version, the frontend address, icons, page scripts,
 * security and bundle settings, and the window-command permissions. The last test gives
 * detail::build_app_context constants that fail to parse. It expects a PanicUnwind and a report on
 * stderr that ends with the parser's own debug form of the error.
 */
#include "context/app_context.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <variant>

#include "context/app_identity.hpp"
#include "context/build_app_context.hpp"
#include "context/default_window_icon.hpp"
#include "context/frontend_address.hpp"
#include "context/page_api_scripts.hpp"
#include "context/permissions/build_permission_authority.hpp"
#include "context/window/main_window_definition.hpp"
#include "support/fatal/panic.hpp"
#include "support/semver/parse_version.hpp"
#include "support/url/url.hpp"

namespace kandrel::context {
namespace {

// Builds the context in SetUpTestSuite so that every TEST_F here reads one shared instance.
// context() dereferences without a check, so it is valid only between suite set-up and tear-down.
class BuiltContext : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        context_ = std::make_unique<AppContext>(build_app_context(EmbeddedAssetTable{}));
    }
    static void TearDownTestSuite() { context_.reset(); }
    static const AppContext& context() { return *context_; }

  private:
    // Declared inline static, so it needs no definition outside the class. TearDownTestSuite
    // resets it, so it is destroyed at the end of the suite and not during static destruction.
    static inline std::unique_ptr<AppContext> context_;
};

TEST_F(BuiltContext, HoldsExactlyTheMainWindow) {
    const auto& windows = context().configuration.app.windows;
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows.front().label, "main");
    // Compares the whole definition, not just its label, with the one the program builds for
    // "Kandrel".
    EXPECT_EQ(windows.front(), window::make_main_window_definition("Kandrel"));
}

TEST_F(BuiltContext, ProductNameIsThreeSeparateTexts) {
    const auto& configuration = context().configuration;
    ASSERT_TRUE(configuration.product_name);
    ASSERT_TRUE(configuration.executable_name);
    // Pointers to the three strings. The data() comparisons below show each string has its own
    // buffer even though the texts are equal.
    const std::string* copies[] = {&*configuration.product_name, &*configuration.executable_name,
                                   &context().package.name};
    for (const auto* copy : copies) {
        EXPECT_EQ(*copy, "Kandrel");
    }
    EXPECT_NE(copies[0]->data(), copies[1]->data());
    EXPECT_NE(copies[0]->data(), copies[2]->data());
    EXPECT_NE(copies[1]->data(), copies[2]->data());
    EXPECT_EQ(configuration.identifier, "com.quellmark.palvery.desktop");
    EXPECT_FALSE(configuration.schema);
}

TEST_F(BuiltContext, VersionAsTextAndParsed) {
    EXPECT_EQ(context().configuration.version, "1.0.0");
    const semver::Version& version = context().package.version;
    EXPECT_EQ(version.major, 1u);
    EXPECT_EQ(version.minor, 0u);
    EXPECT_EQ(version.patch, 0u);
    EXPECT_TRUE(version.pre.empty());
    EXPECT_TRUE(version.build.empty());
}

// Unlike the names above, these fields must point at the constants themselves: equal data()
// pointers show no copy was made.
TEST_F(BuiltContext, FixedIdentityTextsAreReferredToInPlace) {
    const PackageIdentity& package = context().package;
    EXPECT_EQ(package.authors, "Quellmark LLC");
    EXPECT_EQ(package.description, "Tolvane - Social Media AI (Quellmark)");
    EXPECT_EQ(package.package_name, "tolvane-desktop");
    EXPECT_EQ(package.authors.data(), authors.data());
    EXPECT_EQ(package.description.data(), description.data());
    EXPECT_EQ(package.package_name.data(), package_name.data());
}

TEST_F(BuiltContext, FrontendAddressKeepsItsQuery) {
    // Returns a pointer. The ASSERT stops the test before a null one is dereferenced.
    const url::Url* frontend = context().configuration.build.frontend_address();
    ASSERT_NE(frontend, nullptr);
    const std::string text = frontend->href();
    // The parsed URL must print back exactly the source text, so the query survives parsing.
    EXPECT_EQ(text, frontend_address_text());
    EXPECT_TRUE(text.starts_with("https://"));
    EXPECT_TRUE(text.ends_with("/?app=palvery"));
    EXPECT_EQ(frontend->scheme, "https");
    EXPECT_EQ(frontend->query, "app=palvery");
    EXPECT_EQ(frontend->pathname(), "/");
    EXPECT_FALSE(frontend->port);
    EXPECT_FALSE(frontend->fragment);
    EXPECT_FALSE(frontend->includes_credentials());
    EXPECT_FALSE(context().configuration.build.development_address);
}

TEST_F(BuiltContext, TheEmptyAssetTableYieldsNothing) {
    const Assets& assets = *context().asset_table;
    // The lookups include the empty path and a leading-slash form, so no path spelling finds
    // anything in the empty table.
    for (const char* path : {"index.html", "", "/index.html", "assets/app.js"}) {
        EXPECT_FALSE(assets.get(path)) << path;
        EXPECT_TRUE(assets.policy_hashes(path).empty()) << path;
    }
    EXPECT_TRUE(assets.iterate().empty());
}

TEST_F(BuiltContext, DefaultWindowIconAndNoAppIcon) {
    ASSERT_TRUE(context().default_window_icon);
    const IconImage& icon = *context().default_window_icon;
    EXPECT_EQ(icon.width, 32u);
    EXPECT_EQ(icon.height, 32u);
    const auto pixels = icon.bytes();
    // A 32 by 32 image at four bytes per pixel is 4096 bytes.
    ASSERT_EQ(pixels.size(), 4096u);
    EXPECT_EQ(pixels.data(), default_window_icon_pixels.data());  // fixed, not copied
    // Checks the byte at offset 3 of each four, starting at index 3 and stepping by 4. The message
    // divides by 4 to name the pixel.
    for (std::size_t alpha = 3; alpha < pixels.size(); alpha += 4) {
        ASSERT_EQ(pixels[alpha], 255) << "pixel " << alpha / 4;
    }
    EXPECT_FALSE(context().app_icon);
}

TEST_F(BuiltContext, TwoPageScriptsPageApiFirst) {
    ASSERT_TRUE(context().global_api_scripts);
    const auto& scripts = *context().global_api_scripts;
    ASSERT_EQ(scripts.size(), 2u);
    // Both data and size are compared, so each entry is a view of the constant itself. The order
    // is fixed: page API first, window state second.
    EXPECT_EQ(scripts[0].data(), page_api_script.data());
    EXPECT_EQ(scripts[0].size(), page_api_script.size());
    EXPECT_EQ(scripts[1].data(), window_state_api_script.data());
    EXPECT_EQ(scripts[1].size(), window_state_api_script.size());
}

TEST_F(BuiltContext, PageIsolationAndSecurity) {
    EXPECT_EQ(context().pattern, PageIsolationKind::brownfield);
    const SecuritySettings& security = context().configuration.app.security;
    EXPECT_TRUE(std::holds_alternative<Brownfield>(security.pattern));
    EXPECT_FALSE(security.policy);
    EXPECT_FALSE(security.development_policy);
    // The expected value is built as the variant type, so the check also covers which alternative
    // it holds: bool false, not a list.
    EXPECT_EQ(security.keep_policy_unmodified,
              (std::variant<bool, std::vector<std::string>>{false}));
    // The asset scope must hold an explicit path list that is empty, not the other alternative.
    ASSERT_TRUE(std::holds_alternative<std::vector<std::string>>(security.asset_scope.paths));
    EXPECT_TRUE(std::get<std::vector<std::string>>(security.asset_scope.paths).empty());
    EXPECT_FALSE(security.asset_scope.literal_leading_dot);
    EXPECT_TRUE(security.permission_sets.empty());
    EXPECT_FALSE(security.headers);
    EXPECT_FALSE(security.freeze_prototype);

    const AppSettings& app = context().configuration.app;
    EXPECT_FALSE(app.tray_icon);
    EXPECT_FALSE(app.private_platform_api);
    EXPECT_TRUE(app.with_global_api);
    EXPECT_FALSE(app.toolkit_app_id);
    EXPECT_TRUE(context().configuration.plugins.values.empty());
}

TEST_F(BuiltContext, BundleIconsAndPackagingDefaults) {
    const BundleSettings& bundle = context().configuration.bundle;
    EXPECT_EQ(bundle.icons,
              (std::vector<std::string>{"icons-palvery/32x32.png", "icons-palvery/128x128.png",
                                        "icons-palvery/128x128@2x.png", "icons-palvery/icon.ico"}));
    EXPECT_FALSE(bundle.active);
    EXPECT_TRUE(bundle.targets.empty());
    EXPECT_FALSE(bundle.publisher);
    EXPECT_EQ(bundle.linux_package.rpm_release, "1");
    EXPECT_EQ(bundle.mac_package.minimum_system_version, "10.13");
    EXPECT_EQ(bundle.mobile_package.minimum_system_version, "14.0");
    const DiskImageSettings& disk = bundle.mac_package.disk_image;
    EXPECT_EQ(disk.window_size.width, 660u);
    EXPECT_EQ(disk.window_size.height, 400u);
    EXPECT_EQ(disk.app_position.x, 180);
    EXPECT_EQ(disk.app_position.y, 170);
    EXPECT_EQ(disk.applications_folder_position.x, 480);
    EXPECT_EQ(disk.applications_folder_position.y, 170);
}

TEST_F(BuiltContext, PermissionsGrantTheSixWindowCommands) {
    const permissions::PermissionAuthority& authority = context().permissions;
    EXPECT_EQ(authority.manifests.size(), 11u);
    ASSERT_EQ(authority.allowed.size(), permissions::kGrantedWindowCommands.size());
    // Compares the keys in iteration order, so the allowed commands must follow the order of
    // kGrantedWindowCommands, not just match it as a set.
    EXPECT_TRUE(std::ranges::equal(authority.allowed | std::views::keys,
                                   permissions::kGrantedWindowCommands));
    for (const auto& [command, grants] : authority.allowed) {
        // Each granted command carries exactly three grants.
        EXPECT_EQ(grants.size(), 3u) << command;
    }
    EXPECT_TRUE(authority.denied.empty());
    EXPECT_FALSE(authority.guard_app_commands);
}

// A constant that fails to parse stops the construction with the failure report of the
// context thread, at the entry's call of the construction.
struct FailingTexts {
    // The frontend address text passed into the construction.
    const char* frontend;
    // The version text passed into the construction.
    const char* version;
    // The text the report must contain after report_start, followed by a newline.
    std::string error_debug_form;
};

TEST(BuildAppContext, AParseFailureIsFatalWithTheErrorsDebugForm) {
    // Shared start of every expected report. The report is searched, not matched whole, because
    // stderr may hold other lines.
    const std::string report_start =
        "panicked at src\\main:19:14:\ncalled `Result::unwrap()` on an `Err` value: ";
    // The expected texts come from running the same parsers on the same bad inputs, so parser
    // wording is not hard-coded here. "1.0" lacks a patch part and "01.0.0" has a leading zero.
    const FailingTexts cases[] = {
        {"not an address", "1.0.0", url::parse("not an address").error().debug()},
        {"https://app.quellmark.example/?app=palvery", "1.0",
         semver::parse_version("1.0").error().debug()},
        {"https://app.quellmark.example/?app=palvery", "01.0.0",
         semver::parse_version("01.0.0").error().debug()},
        // A frontend host without an apex cannot be granted.
        {"https://localhost/?app=palvery", "1.0.0",
         "\"" + permissions::build_permission_authority("localhost").error() + "\""},
    };
    for (const auto& c : cases) {
        // Capture starts before each build and ends at GetCapturedStderr. That call comes after
        // the EXPECT_THROW whether or not the build threw, so capture never stays on into the next
        // case.
        testing::internal::CaptureStderr();
        EXPECT_THROW(
            (void)detail::build_app_context(EmbeddedAssetTable{},
                                            {.frontend_address = c.frontend, .version = c.version}),
            fatal::PanicUnwind);
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find(report_start + c.error_debug_form + "\n"), std::string::npos)
            << report;
    }
}

}  // namespace
}  // namespace kandrel::context
