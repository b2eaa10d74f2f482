#include "src/shell/web_view_preparation.hpp"

#include "context/app_context.hpp"
#include "src/shell/app_handle.hpp"
#include "src/webview/web_view_preparer.hpp"

namespace kandrel::shell {

std::expected<platform::WebViewSpec, std::string> prepare_web_view(
    const AppHandle& app, const window::WindowDefinition& definition) {
    return webview::prepare_web_view_spec(definition, app.context().configuration, app.services(),
                                          app.plugin_page_scripts());
}

}  // namespace kandrel::shell
