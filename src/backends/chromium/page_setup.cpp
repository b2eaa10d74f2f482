/*
 * Builds, from a web view's specification, the DevTools command lists that prepare a page session,
 * a worker session and the browser session before anything runs in them. Shared helpers produce
 * the user-agent parameters, the Fetch request filters and the paused auto-attachment. Page and
 * worker sessions therefore get the same filters and attach their children the same way. The
 * message-interface script hands page texts to a Runtime binding, so its command follows the
 * binding's, and the web-view shim that calls it follows both.
 */
#include "src/backends/chromium/page_setup.hpp"

#include <optional>

#include "src/page_scripts/script_texts.hpp"
#include "src/webview/app_content_address.hpp"
#include "src/webview/custom_scheme_filter.hpp"

namespace kandrel::chromium {

namespace {

// Without a user agent no override is made at all, even when a language is set, because
// acceptLanguage is only sent with the agent command.
std::optional<json::Value> user_agent_parameters(const webview::WebViewSettings& settings) {
    if (!settings.user_agent) {
        return std::nullopt;
    }
    json::Value params{{"userAgent", *settings.user_agent}};
    if (settings.language) {
        params["acceptLanguage"] = *settings.language;
    }
    return params;
}

// The requests the browser pauses and hands to us: those of the custom schemes and of the
// application's own content addresses.
std::optional<DevToolsCommand> request_filters(const platform::WebViewSpec& spec) {
    // Nothing to intercept: no Fetch.enable is sent, so no request is paused.
    if (spec.custom_schemes.empty() && !spec.app_content) {
        return std::nullopt;
    }
    json::Value patterns = json::Value::array();
    for (const platform::CustomScheme& scheme : spec.custom_schemes) {
        // Each custom scheme gets a URL pattern built from its name and the https_scheme setting.
        // Every pattern pauses the request at the Request stage, before it is sent.
        patterns.push_back(
            {{"urlPattern", webview::custom_scheme_filter(scheme.name, spec.settings.https_scheme)},
             {"requestStage", "Request"}});
    }
    if (spec.app_content) {
        for (const std::string_view filter : webview::app_content_filters) {
            patterns.push_back({{"urlPattern", filter}, {"requestStage", "Request"}});
        }
    }
    return DevToolsCommand{"Fetch.enable", {{"patterns", std::move(patterns)}}};
}

DevToolsCommand auto_attach_paused() {
    // waitForDebuggerOnStart holds each new child target until it is set up and resumed. flatten
    // gives the child a session on this same connection.
    return {"Target.setAutoAttach",
            {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}}};
}

}  // namespace

std::string engine_message_interface_script(std::string_view binding) {
    const std::string name{binding};
    // The binding's name is spliced in as a quoted property name, so it must contain no quote or
    // backslash. The script copies the binding into its closure, deletes the global, and leaves an
    // existing chrome.webview untouched.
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
    if (auto agent = user_agent_parameters(settings)) {
        commands.push_back({"Emulation.setUserAgentOverride", std::move(*agent)});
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
    // The binding must exist before the script that captures it runs in a new document, so its
    // command comes before that script's.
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
    if (auto filters = request_filters(spec)) {
        commands.push_back(std::move(*filters));
    }
    commands.push_back(auto_attach_paused());
    return commands;
}

std::vector<DevToolsCommand> worker_setup_commands(const platform::WebViewSpec& spec) {
    std::vector<DevToolsCommand> commands;
    // A worker has no emulation of its own; its requests take the agent from the network layer.
    if (auto agent = user_agent_parameters(spec.settings)) {
        commands.push_back({"Network.setUserAgentOverride", std::move(*agent)});
    }
    if (auto filters = request_filters(spec)) {
        commands.push_back(std::move(*filters));
    }
    commands.push_back(auto_attach_paused());
    return commands;
}

DevToolsCommand shared_worker_attachment() {
    DevToolsCommand command = auto_attach_paused();
    // The same paused auto-attachment, narrowed by a filter to shared-worker targets only.
    command.params["filter"] = json::Value::array({{{"type", "shared_worker"}}});
    return command;
}

}  // namespace kandrel::chromium
