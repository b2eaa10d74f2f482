/*
 * Passes each of the four window and web-view calls unchanged to the wrapped Chromium platform, so
 * only the services from the header differ. wrap_page_call_scheme lets a caller change a spec's
 * page-call handler before that spec is given to create_web_view.
 */
#include "tests/backends/chromium/fixed_key_platform.hpp"

#include <utility>

namespace kandrel::chromium::testing {

platform::PlatformResult<std::unique_ptr<platform::EventLoop>>
FixedKeyPlatform::create_event_loop() {
    return inner_.create_event_loop();
}

platform::PlatformResult<std::unique_ptr<platform::Window>> FixedKeyPlatform::create_window(
    platform::EventLoop& loop, const window::WindowDefinition& definition) {
    return inner_.create_window(loop, definition);
}

bool FixedKeyPlatform::detect_web_view_runtime() {
    return inner_.detect_web_view_runtime();
}

platform::PlatformResult<std::unique_ptr<platform::WebView>> FixedKeyPlatform::create_web_view(
    platform::Window& host, const window::WindowDefinition& definition,
    platform::WebViewSpec spec) {
    return inner_.create_web_view(host, definition, std::move(spec));
}

void wrap_page_call_scheme(
    platform::WebViewSpec& spec,
    const std::function<platform::CustomSchemeHandler(platform::CustomSchemeHandler)>& wrap) {
    for (platform::CustomScheme& scheme : spec.custom_schemes) {
        // Other schemes, and an "ipc" scheme with an empty handler, stay as they are; every
        // matching scheme is wrapped, not just the first.
        if (scheme.name == "ipc" && scheme.handler) {
            scheme.handler = wrap(std::move(scheme.handler));
        }
    }
}

}  // namespace kandrel::chromium::testing
