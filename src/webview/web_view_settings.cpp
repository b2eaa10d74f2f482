/*
 * Derives a web view's settings from its window definition, and the background colour both for
 * controller creation and for setting again after creation.
 */
#include "src/webview/web_view_settings.hpp"

#include <utility>

namespace kandrel::webview {

std::optional<window::Color> default_background_color(const window::WindowDefinition& definition) {
    // Transparency overrides any given colour.
    if (definition.transparent) {
        return window::Color{.red = 0, .green = 0, .blue = 0, .alpha = 0};
    }
    if (!definition.backgroundColor) {
        return std::nullopt;
    }
    window::Color color = *definition.backgroundColor;
    // The engine knows only opaque and fully transparent backgrounds.
    color.alpha = color.alpha == 0 ? 0 : 255;
    return color;
}

std::optional<window::Color> background_color_after_creation(const WebViewSettings& settings,
                                                             bool windows_7) {
    // With no colour, or when the Windows 7 flag is off, the creation colour is used unchanged.
    if (!settings.background_color || !windows_7) {
        return settings.background_color;
    }
    // The transparent colour is left unset rather than turned into opaque black.
    if (settings.transparent) {
        return std::nullopt;
    }
    // A colour that is not transparent is made opaque here, e.g. {10,20,30,0} becomes
    // {10,20,30,255}.
    window::Color opaque = *settings.background_color;
    opaque.alpha = 255;
    return opaque;
}

WebViewSettings make_web_view_settings(const window::WindowDefinition& definition,
                                       std::optional<std::string> language) {
    // Several fields are negations: scripts are on unless disabled, and resize_borders is on when
    // the window has no decorations.
    return WebViewSettings{
        .user_agent = definition.userAgent,
        .background_color = default_background_color(definition),
        .transparent = definition.transparent,
        .zoom = definition.zoomHotkeysEnabled,
        .scripts = !definition.javascriptDisabled,
        .general_autofill = definition.generalAutofillEnabled,
        .focus = definition.focus,
        .shell_handles_drops = definition.dragDropEnabled,
        .https_scheme = definition.useHttpsScheme,
        .incognito = definition.incognito,
        .browser_extensions = definition.browserExtensionsEnabled,
        .scroll_bar_style = definition.scrollBarStyle,
        .language = std::move(language),
        .target_version = std::string{target_browser_version},
        .theme = definition.theme,
        .resize_borders = !definition.decorations,
    };
}

}  // namespace kandrel::webview
