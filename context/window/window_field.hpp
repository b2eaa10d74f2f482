#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kandrel::window {

// The fields of a window definition, in record order; each is named after its JSON key.
enum class WindowField : std::uint8_t {
    label,
    create,
    url,
    userAgent,
    dragDropEnabled,
    center,
    x,
    y,
    width,
    height,
    minWidth,
    minHeight,
    maxWidth,
    maxHeight,
    preventOverflow,
    resizable,
    maximizable,
    minimizable,
    closable,
    title,
    fullscreen,
    focus,
    focusable,
    transparent,
    maximized,
    visible,
    decorations,
    alwaysOnBottom,
    alwaysOnTop,
    visibleOnAllWorkspaces,
    contentProtected,
    skipTaskbar,
    windowClassname,
    theme,
    titleBarStyle,
    trafficLightPosition,
    hiddenTitle,
    acceptFirstMouse,
    tabbingIdentifier,
    additionalBrowserArgs,
    shadow,
    windowEffects,
    incognito,
    parent,
    proxyUrl,
    zoomHotkeysEnabled,
    browserExtensionsEnabled,
    useHttpsScheme,
    devtools,
    backgroundColor,
    backgroundThrottling,
    javascriptDisabled,
    allowLinkPreview,
    disableInputAccessoryView,
    dataDirectory,
    dataStoreIdentifier,
    scrollBarStyle,
    activityName,
    createdByActivityName,
    requestedBySceneIdentifier,
    generalAutofillEnabled,
};

inline constexpr std::size_t window_field_count = 61;
static_assert(static_cast<std::size_t>(WindowField::generalAutofillEnabled) + 1 ==
              window_field_count);

// The JSON keys that select a field: first its key (camel case), then its kebab-case form
// where it has one, then, for disableInputAccessoryView only, the form with underscores.
// Empty for a value that names no field.
[[nodiscard]] std::span<const std::string_view> window_field_spellings(WindowField field);

// Every field's key, in field order.
[[nodiscard]] std::span<const std::string_view> window_field_keys();

}  // namespace kandrel::window
