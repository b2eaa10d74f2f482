#pragma once

#include <expected>
#include <string>
#include <vector>

#include "context/app_configuration.hpp"
#include "context/window/window_definition.hpp"
#include "src/platform/services.hpp"
#include "src/platform/web_view.hpp"

namespace kandrel::webview {

// Everything decided about a configured window's web view before any platform call: its
// label, first address, profile folder (created when missing), browser arguments, settings,
// automation mode and `page_scripts` in their order. Custom schemes and the message hook are
// the page-call bridge's to add. The error (a refused address or proxy, a profile folder that
// cannot be created) ends start-up.
[[nodiscard]] std::expected<platform::WebViewSpec, std::string> prepare_web_view_spec(
    const window::WindowDefinition& definition, const context::AppConfiguration& configuration,
    platform::Services& services, std::vector<std::string> page_scripts);

}  // namespace kandrel::webview
