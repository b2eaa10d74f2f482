#include "src/backends/chromium/page_setup.hpp"

#include "src/page_scripts/script_texts.hpp"
#include "src/webview/app_content_address.hpp"
#include "src/webview/custom_scheme_filter.hpp"

namespace kandrel::chromium {

std::string engine_message_interface_script(std::string_view binding) {
    const std::string name{binding};
    return "(function () {\n"
           "  'use strict';\n"
           "  const post = globalThis['" +
           name +
           "'];\n"
           "  if (typeof post !== 'function') { return; }\n"
           "  try { delete globalThis['" +
           name +
           "']; } catch (ignored) {}\n"
           "  let host = globalThis.chrome;\n"
           "  if (host === undefined || host === null) {\n"
           "    host = {};\n"
           "    Object.defineProperty(globalThis, 'chrome',\n"
           "      { value: host, writable: true, configurable: true });\n"
           "  }\n"
           "  if (host.webview !== undefined) { return; }\n"
           "  const webview = {};\n"
           "  Object.defineProperty(webview, 'postMessage', {\n"
           "    value: function postMessage(message) {\n"
           "      if (typeof message === 'string') { post(message); }\n"
           "    }\n"
           "  });\n"
           "  Object.freeze(webview);\n"
           "  Object.defineProperty(host, 'webview', { value: webview, enumerable: true });\n"
           "})();\n";
}

std::vector<DevToolsCommand> page_setup_commands(const platform::WebViewSpec& spec) {
    const webview::WebViewSettings& settings = spec.settings;
    std::vector<DevToolsCommand> commands;
    commands.push_back({"Page.enable", json::Value::object()});
    commands.push_back({"Runtime.enable", json::Value::object()});
    if (settings.user_agent) {
        json::Value params{{"userAgent", *settings.user_agent}};
        if (settings.language) {
            params["acceptLanguage"] = *settings.language;
        }
        commands.push_back({"Emulation.setUserAgentOverride", std::move(params)});
    }
    if (settings.background_color) {
        const window::Color& color = *settings.background_color;
        commands.push_back({"Emulation.setDefaultBackgroundColorOverride",
                            {{"color",
                              {{"r", color.red},
                               {"g", color.green},
                               {"b", color.blue},
                               {"a", color.alpha / 255.0}}}}});
    }
    if (!settings.scripts) {
        commands.push_back({"Emulation.setScriptExecutionDisabled", {{"value", true}}});
    }
    if (settings.theme) {
        const char* scheme = *settings.theme == window::Theme::Dark ? "dark" : "light";
        commands.push_back({"Emulation.setEmulatedMedia",
                            {{"features", json::Value::array({{{"name", "prefers-color-scheme"},
                                                               {"value", scheme}}})}}});
    }
    commands.push_back({"Runtime.addBinding", {{"name", message_binding}}});
    commands.push_back({"Page.addScriptToEvaluateOnNewDocument",
                        {{"source", engine_message_interface_script(message_binding)}}});
    // What the product's backend registers first; here after the engine's own message interface,
    // which it calls.
    commands.push_back({"Page.addScriptToEvaluateOnNewDocument",
                        {{"source", std::string{page_scripts::js::web_view_shim}}}});
    for (const std::string& script : spec.page_scripts) {
        commands.push_back({"Page.addScriptToEvaluateOnNewDocument", {{"source", script}}});
    }
    if (!spec.custom_schemes.empty() || spec.app_content) {
        json::Value patterns = json::Value::array();
        for (const platform::CustomScheme& scheme : spec.custom_schemes) {
            patterns.push_back(
                {{"urlPattern", webview::custom_scheme_filter(scheme.name, settings.https_scheme)},
                 {"requestStage", "Request"}});
        }
        if (spec.app_content) {
            for (const std::string_view filter : webview::app_content_filters) {
                patterns.push_back({{"urlPattern", filter}, {"requestStage", "Request"}});
            }
        }
        commands.push_back({"Fetch.enable", {{"patterns", std::move(patterns)}}});
    }
    commands.push_back(
        {"Target.setAutoAttach",
         {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}}});
    return commands;
}

}  // namespace kandrel::chromium
