#include "src/shell/web_view_preparation.hpp"

#include "src/shell/app_handle.hpp"

namespace kandrel::shell {

std::expected<platform::WebViewSpec, std::string> prepare_web_view(
    const AppHandle& app, const window::WindowDefinition& definition) {
    platform::WebViewSpec spec;
    spec.label = definition.label;
    spec.page_scripts = app.plugin_page_scripts();
    return spec;
}

}  // namespace kandrel::shell
