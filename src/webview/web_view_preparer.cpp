/*
 * Assembles the platform web-view spec for one configured window from its definition, the app
 * configuration and system services, stopping at the first refusal. The address and browser
 * arguments are checked before the profile folder is resolved, since that is the only step that
 * may change the disk. Settings and automation mode cannot fail and come last.
 */
#include "src/webview/web_view_preparer.hpp"

#include <utility>

#include "src/webview/automation_mode.hpp"
#include "src/webview/browser_arguments.hpp"
#include "src/webview/profile_folder.hpp"
#include "src/webview/web_view_address.hpp"
#include "src/webview/web_view_settings.hpp"

namespace kandrel::webview {

std::expected<platform::WebViewSpec, std::string> prepare_web_view_spec(
    const window::WindowDefinition& definition, const context::AppConfiguration& configuration,
    platform::Services& services, std::vector<std::string> page_scripts) {
    // The address first: a refused window leaves no profile folder behind.
    auto address = resolve_web_view_address(
        definition.url, app_path_base(configuration.build, definition.useHttpsScheme));
    if (!address) {
        return std::unexpected(std::move(address.error()));
    }
    // Like the address, this touches nothing on disk, so a refused proxy also leaves no folder
    // behind.
    auto arguments = browser_arguments(definition);
    if (!arguments) {
        return std::unexpected(std::move(arguments.error()));
    }
    // May create folders; an empty value leaves the engine's default profile in use.
    auto folder = resolve_profile_folder(definition, configuration.identifier, services);
    if (!folder) {
        return std::unexpected(std::move(folder.error()));
    }
    platform::WebViewSpec spec;
    spec.label = definition.label;
    spec.address = std::move(*address);
    spec.profile_folder = std::move(*folder);
    spec.browser_arguments = std::move(*arguments);
    // Moved in as given, keeping the caller's order.
    spec.page_scripts = std::move(page_scripts);
    spec.settings = make_web_view_settings(definition, services.user_interface_language());
    // Read from the environment on each call, so each web view takes the mode current when it is
    // prepared.
    spec.automation = automation_mode(services);
    return spec;
}

}  // namespace kandrel::webview
