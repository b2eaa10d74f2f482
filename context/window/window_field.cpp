/*
 * Maps each window field to the JSON keys that select it, using one flat table of all spellings
 * and a table of offsets into it. window_field_spellings cuts a field's run out of the flat table,
 * from its offset up to the next one. The keys table, built at compile time, takes the first
 * spelling of each run. Both tables must stay in WindowField order. The static_assert checks only
 * that the last offset equals the number of spellings, so adding or removing a spelling means
 * shifting every later offset.
 */
#include "context/window/window_field.hpp"

#include <array>

namespace kandrel::window {

namespace {

// Every key of more than one word also has a kebab-case form, except windowClassname.
constexpr std::array<std::string_view, 97> spellings{
    "label",
    "create",
    "url",
    "userAgent",
    "user-agent",
    "dragDropEnabled",
    "drag-drop-enabled",
    "center",
    "x",
    "y",
    "width",
    "height",
    "minWidth",
    "min-width",
    "minHeight",
    "min-height",
    "maxWidth",
    "max-width",
    "maxHeight",
    "max-height",
    "preventOverflow",
    "prevent-overflow",
    "resizable",
    "maximizable",
    "minimizable",
    "closable",
    "title",
    "fullscreen",
    "focus",
    "focusable",
    "transparent",
    "maximized",
    "visible",
    "decorations",
    "alwaysOnBottom",
    "always-on-bottom",
    "alwaysOnTop",
    "always-on-top",
    "visibleOnAllWorkspaces",
    "visible-on-all-workspaces",
    "contentProtected",
    "content-protected",
    "skipTaskbar",
    "skip-taskbar",
    "windowClassname",
    "theme",
    "titleBarStyle",
    "title-bar-style",
    "trafficLightPosition",
    "traffic-light-position",
    "hiddenTitle",
    "hidden-title",
    "acceptFirstMouse",
    "accept-first-mouse",
    "tabbingIdentifier",
    "tabbing-identifier",
    "additionalBrowserArgs",
    "additional-browser-args",
    "shadow",
    "windowEffects",
    "window-effects",
    "incognito",
    "parent",
    "proxyUrl",
    "proxy-url",
    "zoomHotkeysEnabled",
    "zoom-hotkeys-enabled",
    "browserExtensionsEnabled",
    "browser-extensions-enabled",
    "useHttpsScheme",
    "use-https-scheme",
    "devtools",
    "backgroundColor",
    "background-color",
    "backgroundThrottling",
    "background-throttling",
    "javascriptDisabled",
    "javascript-disabled",
    "allowLinkPreview",
    "allow-link-preview",
    "disableInputAccessoryView",
    "disable-input-accessory-view",
    "disable_input_accessory_view",
    "dataDirectory",
    "data-directory",
    "dataStoreIdentifier",
    "data-store-identifier",
    "scrollBarStyle",
    "scroll-bar-style",
    "activityName",
    "activity-name",
    "createdByActivityName",
    "created-by-activity-name",
    "requestedBySceneIdentifier",
    "requested-by-scene-identifier",
    "generalAutofillEnabled",
    "general-autofill-enabled",
};

// Where each field's spellings begin in `spellings`; the last entry ends the table.
constexpr std::array<std::uint8_t, window_field_count + 1> first_spelling{
    0,  1,  2,  3,  5,  7,  8,  9,  10, 11, 12, 14, 16, 18, 20, 22, 23, 24, 25, 26, 27,
    28, 29, 30, 31, 32, 33, 34, 36, 38, 40, 42, 44, 45, 46, 48, 50, 52, 54, 56, 58, 59,
    61, 62, 63, 65, 67, 69, 71, 72, 74, 76, 78, 80, 83, 85, 87, 89, 91, 93, 95, 97};

static_assert(first_spelling.back() == spellings.size());

// Each field's JSON key is its first spelling.
constexpr std::array<std::string_view, window_field_count> keys = [] {
    // Evaluated at compile time, so keys is filled before any reader asks for it.
    std::array<std::string_view, window_field_count> out{};
    for (std::size_t i = 0; i < window_field_count; ++i) {
        out[i] = spellings[first_spelling[i]];
    }
    return out;
}();

}  // namespace

std::span<const std::string_view> window_field_spellings(WindowField field) {
    const auto index = static_cast<std::size_t>(field);
    if (index >= window_field_count) {
        // A value cast from outside the enumerators gets an empty span rather than reading past
        // the offsets.
        return {};
    }
    const std::size_t begin = first_spelling[index];
    // The count is the next field's offset minus this one. For userAgent, offsets 3 and 5 give
    // userAgent and user-agent; for disableInputAccessoryView, offsets 80 and 83 give its three
    // spellings.
    return std::span{spellings}.subspan(begin, first_spelling[index + 1] - begin);
}

std::span<const std::string_view> window_field_keys() {
    // The span views a namespace-scope array, so it stays valid for the whole program.
    return keys;
}

}  // namespace kandrel::window
