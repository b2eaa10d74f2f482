#pragma once

#include <expected>
#include <string>

#include "context/window/window_definition.hpp"
#include "src/platform/web_view.hpp"

namespace kandrel::shell {

class AppHandle;

// The shell's preparation of a configured window's web view, used unless the builder was given
// another: the window's label, no first navigation, and the plugins' page scripts in list
// order. The web-view layer (address, profile folder, browser arguments, page-script list and
// the page-call scheme) takes this place.
[[nodiscard]] std::expected<platform::WebViewSpec, std::string> prepare_web_view(
    const AppHandle& app, const window::WindowDefinition& definition);

}  // namespace kandrel::shell
