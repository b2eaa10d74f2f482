/*
 * Builds the one AppContext from built-in constants in numbered steps: identity texts, the main
 * window, the parsed frontend address, packaging icons, the configuration, the asset table, the
 * package identity with its parsed version, and the permission grants for the frontend's host. The
 * public entry passes the built-in frontend address and version texts to
 * detail::build_app_context, which tests can call with other texts. Each parse goes through
 * unwrap, so the first one that fails ends the thread by fatal::panic, reported at one fixed
 * construction site.
 */
#include "context/build_app_context.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "context/app_identity.hpp"
#include "context/default_window_icon.hpp"
#include "context/frontend_address.hpp"
#include "context/page_api_scripts.hpp"
#include "context/permissions/build_permission_authority.hpp"
#include "context/window/main_window_definition.hpp"
#include "support/fatal/panic.hpp"
#include "support/fatal/source_location.hpp"
#include "support/semver/parse_version.hpp"
#include "support/text/quoted.hpp"
#include "support/url/url.hpp"

namespace kandrel::context {

namespace {

// Every step of the construction reports at the entry's call of it.
constexpr fatal::SourceLocation construction_site{"src\\main", 19, 14};

// Panics with the failure's text after a fixed prefix, always at construction_site, whichever step
// failed.
[[noreturn]] void fail_construction(std::string_view debug_form) {
    fatal::panic("called `Result::unwrap()` on an `Err` value: " + std::string{debug_form},
                 construction_site);
}

// Returns the success value by move. A string error is quoted first; any other error type must
// provide debug() for its text.
template <typename T, typename E>
T unwrap(std::expected<T, E>&& result) {
    if (!result) {
        if constexpr (std::is_same_v<E, std::string>) {
            fail_construction(text::quote(result.error()));
        } else {
            fail_construction(result.error().debug());
        }
    }
    return std::move(*result);
}

// Four icon paths in a fixed order; reserving four places means the vector does not reallocate.
BundleSettings make_bundle_settings() {
    std::vector<std::string> icons;
    icons.reserve(4);
    icons.emplace_back("icons-palvery/32x32.png");
    icons.emplace_back("icons-palvery/128x128.png");
    icons.emplace_back("icons-palvery/128x128@2x.png");
    icons.emplace_back("icons-palvery/icon.ico");
    // Every packaging setting but the icons keeps the packager's default.
    BundleSettings bundle;
    bundle.icons = std::move(icons);
    return bundle;
}

}  // namespace

// Only the frontend address and the version vary between calls; everything else comes from
// constants.
AppContext build_app_context(EmbeddedAssetTable asset_table) {
    return detail::build_app_context(
        asset_table, {.frontend_address = frontend_address_text(), .version = version_text});
}

AppContext detail::build_app_context(EmbeddedAssetTable asset_table, const ParsedTexts& texts) {
    // 1. The configuration's own texts.
    std::optional<std::string> configured_product_name{std::string{product_name}};
    std::optional<std::string> executable_name{std::string{product_name}};
    std::optional<std::string> configured_version{std::string{texts.version}};
    std::string configured_identifier{identifier};

    // 2. The one window.
    window::WindowDefinition main_window = window::make_main_window_definition(product_name);

    // 3. The frontend address.
    url::Url frontend = unwrap(url::parse(texts.frontend_address));
    // The grants are made for the frontend's host (step 9).
    std::string frontend_host = frontend.host.value_or(std::string{});

    // 4. Packaging.
    BundleSettings bundle = make_bundle_settings();

    // 5. The configuration.
    AppSettings app;
    app.windows.push_back(std::move(main_window));
    BuildSettings build;
    // The frontend Url is moved here, which is why its host was copied out in step 3 to build the
    // grants.
    build.frontend = Frontend{std::move(frontend)};
    // There is no schema, the plugin settings are defaults, and the product and executable names
    // are separate copies of the same constant.
    AppConfiguration configuration{
        .schema = std::nullopt,
        .product_name = std::move(configured_product_name),
        .executable_name = std::move(executable_name),
        .version = std::move(configured_version),
        .identifier = std::move(configured_identifier),
        .app = std::move(app),
        .build = std::move(build),
        .bundle = std::move(bundle),
        .plugins = PluginSettings{},
    };

    // 6. The asset table, from here on reached through its operations.
    std::unique_ptr<Assets> assets = std::make_unique<EmbeddedAssets>(asset_table);

    // 7. The package identity: its own name, and the version parsed from a text of its own.
    std::string package_name_text{product_name};
    // A version text that is not a valid semantic version panics here, although the configuration
    // already holds it as plain text.
    semver::Version version = unwrap(semver::parse_version(std::string{texts.version}));

    // 8 and 9. The permission catalogue, then the grants for the frontend's host.
    permissions::PermissionAuthority authority =
        unwrap(permissions::build_permission_authority(frontend_host));

    // 10. The context.
    return AppContext{
        .configuration = std::move(configuration),
        .asset_table = std::move(assets),
        .default_window_icon =
            IconImage{
                .pixels = std::span<const std::uint8_t>{default_window_icon_pixels},
                .width = default_window_icon_width,
                .height = default_window_icon_height,
            },
        .app_icon = std::nullopt,
        .package =
            PackageIdentity{
                .name = std::move(package_name_text),
                .version = std::move(version),
                .authors = authors,
                .description = description,
                .package_name = package_name,
            },
        .pattern = PageIsolationKind::brownfield,
        .permissions = std::move(authority),
        .global_api_scripts =
            std::vector<std::string_view>{page_api_script, window_state_api_script},
    };
}

}  // namespace kandrel::context
