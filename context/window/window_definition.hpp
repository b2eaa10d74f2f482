/*
 * Holds everything one window and its web view are created from, as a plain aggregate whose
 * defaults apply to every key a JSON definition leaves out. read_window_definition starts from a
 * default-built value and overwrites only the members whose keys appear, and
 * make_main_window_definition sets a handful by designated initializers. A new member is read only
 * once it also has a WindowField enumerator, an entry in the spelling tables and a case in
 * read_field.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "context/window/color.hpp"
#include "context/window/content_address.hpp"
#include "context/window/window_effects.hpp"
#include "context/window/window_options.hpp"
#include "support/url/url.hpp"

namespace kandrel::window {

using DataStoreIdentifier = std::array<std::uint8_t, 16>;

// One window and the web view that fills its client area. Member names are the JSON keys;
// positions and sizes are logical pixels. Defaults are those of a window nobody configured.
struct WindowDefinition {
    std::string label{"main"};
    bool create{true};
    // Resolves to the frontend address itself, query included, through resolve_app_url.
    ContentAddress url{AppPath{"index.html"}};
    std::optional<std::string> userAgent{};
    bool dragDropEnabled{true};
    bool center{false};
    std::optional<double> x{};
    std::optional<double> y{};
    // Unlike the bounds below, width and height are never absent, and their JSON value is read as
    // a plain number with no null form.
    double width{800};
    double height{600};
    std::optional<double> minWidth{};
    std::optional<double> minHeight{};
    std::optional<double> maxWidth{};
    std::optional<double> maxHeight{};
    std::optional<PreventOverflow> preventOverflow{};
    bool resizable{true};
    bool maximizable{true};
    bool minimizable{true};
    bool closable{true};
    std::string title{"Corvel App"};
    bool fullscreen{false};
    bool focus{true};
    bool focusable{true};
    bool transparent{false};
    bool maximized{false};
    bool visible{true};
    bool decorations{true};
    bool alwaysOnBottom{false};
    bool alwaysOnTop{false};
    bool visibleOnAllWorkspaces{false};
    bool contentProtected{false};
    bool skipTaskbar{false};
    std::optional<std::string> windowClassname{};
    std::optional<Theme> theme{};
    TitleBarStyle titleBarStyle{TitleBarStyle::Visible};
    std::optional<Position> trafficLightPosition{};
    bool hiddenTitle{false};
    bool acceptFirstMouse{false};
    std::optional<std::string> tabbingIdentifier{};
    std::optional<std::string> additionalBrowserArgs{};
    bool shadow{true};
    std::optional<WindowEffects> windowEffects{};
    bool incognito{false};
    std::optional<std::string> parent{};
    std::optional<url::Url> proxyUrl{};
    bool zoomHotkeysEnabled{false};
    bool browserExtensionsEnabled{false};
    bool useHttpsScheme{false};
    // Absent, true and false are three distinct states here.
    std::optional<bool> devtools{};
    std::optional<Color> backgroundColor{};
    std::optional<BackgroundThrottling> backgroundThrottling{};
    bool javascriptDisabled{false};
    bool allowLinkPreview{true};
    bool disableInputAccessoryView{false};
    std::optional<std::string> dataDirectory{};  // UTF-8 folder path
    // Read from a JSON list of exactly 16 integers, one per byte.
    std::optional<DataStoreIdentifier> dataStoreIdentifier{};
    ScrollBarStyle scrollBarStyle{ScrollBarStyle::Default};
    std::optional<std::string> activityName{};
    std::optional<std::string> createdByActivityName{};
    std::optional<std::string> requestedBySceneIdentifier{};
    bool generalAutofillEnabled{true};

    // Compares every member, so each member type, url::Url included, must itself be
    // equality-comparable.
    friend bool operator==(const WindowDefinition&, const WindowDefinition&) = default;
};

}  // namespace kandrel::window
