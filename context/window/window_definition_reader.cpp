/*
 * Reads a JSON object into a WindowDefinition one field at a time. read_window_definition opens
 * the object, walks the WindowField enumerators in order, and asks the ObjectReader for any of the
 * field's spellings. A value that is present goes to read_field, which pairs the field with its
 * typed reader from json_reading.hpp or window_value_forms.hpp and stores the result. Unknown keys
 * are checked only after all fields are read. Every step returns its ReadError at once, so the
 * first fault ends the read and no partial definition leaves this file.
 */
#include "context/window/window_definition_reader.hpp"

#include <cstddef>
#include <utility>

#include "context/window/json_reading.hpp"
#include "context/window/window_field.hpp"
#include "context/window/window_value_forms.hpp"
#include "support/json/document.hpp"
#include "support/json/object_reader.hpp"
#include "support/json/value_ref.hpp"

namespace kandrel::window {

namespace {

using namespace detail;

// Chooses the reader by field and writes into the matching member only when the read succeeds; on
// a failed read the member keeps its previous value and the error is returned for the caller to
// pass on. Fields with an optional member go through read_optional, so JSON null leaves them
// absent; the others hand null to their reader as it is.
Read<void> read_field(WindowDefinition& definition, WindowField field, json::ValueRef value) {
    switch (field) {
        case WindowField::label:
            return store(definition.label, read_text(value));
        case WindowField::create:
            return store(definition.create, read_flag(value));
        case WindowField::url:
            // This never fails for a string: text that does not parse as an address becomes an app
            // path.
            return store(definition.url, read_content_address(value));
        case WindowField::userAgent:
            return store(definition.userAgent, read_optional(value, read_text));
        case WindowField::dragDropEnabled:
            return store(definition.dragDropEnabled, read_flag(value));
        case WindowField::center:
            return store(definition.center, read_flag(value));
        case WindowField::x:
            return store(definition.x, read_optional(value, read_number));
        case WindowField::y:
            return store(definition.y, read_optional(value, read_number));
        case WindowField::width:
            return store(definition.width, read_number(value));
        case WindowField::height:
            return store(definition.height, read_number(value));
        case WindowField::minWidth:
            return store(definition.minWidth, read_optional(value, read_number));
        case WindowField::minHeight:
            return store(definition.minHeight, read_optional(value, read_number));
        case WindowField::maxWidth:
            return store(definition.maxWidth, read_optional(value, read_number));
        case WindowField::maxHeight:
            return store(definition.maxHeight, read_optional(value, read_number));
        case WindowField::preventOverflow:
            // A null value leaves the member absent, while false stores PreventOverflow{false}, so
            // the two stay distinguishable.
            return store(definition.preventOverflow, read_optional(value, read_prevent_overflow));
        case WindowField::resizable:
            return store(definition.resizable, read_flag(value));
        case WindowField::maximizable:
            return store(definition.maximizable, read_flag(value));
        case WindowField::minimizable:
            return store(definition.minimizable, read_flag(value));
        case WindowField::closable:
            return store(definition.closable, read_flag(value));
        case WindowField::title:
            return store(definition.title, read_text(value));
        case WindowField::fullscreen:
            return store(definition.fullscreen, read_flag(value));
        case WindowField::focus:
            return store(definition.focus, read_flag(value));
        case WindowField::focusable:
            return store(definition.focusable, read_flag(value));
        case WindowField::transparent:
            return store(definition.transparent, read_flag(value));
        case WindowField::maximized:
            return store(definition.maximized, read_flag(value));
        case WindowField::visible:
            return store(definition.visible, read_flag(value));
        case WindowField::decorations:
            return store(definition.decorations, read_flag(value));
        case WindowField::alwaysOnBottom:
            return store(definition.alwaysOnBottom, read_flag(value));
        case WindowField::alwaysOnTop:
            return store(definition.alwaysOnTop, read_flag(value));
        case WindowField::visibleOnAllWorkspaces:
            return store(definition.visibleOnAllWorkspaces, read_flag(value));
        case WindowField::contentProtected:
            return store(definition.contentProtected, read_flag(value));
        case WindowField::skipTaskbar:
            return store(definition.skipTaskbar, read_flag(value));
        case WindowField::windowClassname:
            return store(definition.windowClassname, read_optional(value, read_text));
        case WindowField::theme:
            // Any string is accepted: dark in any letter case gives Theme::Dark, and every other
            // string gives Theme::Light.
            return store(definition.theme, read_optional(value, read_theme));
        case WindowField::titleBarStyle:
            // The member is not optional, so null is handed to read_title_bar_style itself; an
            // unmatched string gives TitleBarStyle::Visible.
            return store(definition.titleBarStyle, read_title_bar_style(value));
        case WindowField::trafficLightPosition:
            return store(definition.trafficLightPosition, read_optional(value, read_position));
        case WindowField::hiddenTitle:
            return store(definition.hiddenTitle, read_flag(value));
        case WindowField::acceptFirstMouse:
            return store(definition.acceptFirstMouse, read_flag(value));
        case WindowField::tabbingIdentifier:
            return store(definition.tabbingIdentifier, read_optional(value, read_text));
        case WindowField::additionalBrowserArgs:
            return store(definition.additionalBrowserArgs, read_optional(value, read_text));
        case WindowField::shadow:
            return store(definition.shadow, read_flag(value));
        case WindowField::windowEffects:
            return store(definition.windowEffects, read_optional(value, read_window_effects));
        case WindowField::incognito:
            return store(definition.incognito, read_flag(value));
        case WindowField::parent:
            return store(definition.parent, read_optional(value, read_text));
        case WindowField::proxyUrl:
            // Unlike url, a proxy address that does not parse is an error rather than an app path.
            return store(definition.proxyUrl, read_optional(value, read_web_address));
        case WindowField::zoomHotkeysEnabled:
            return store(definition.zoomHotkeysEnabled, read_flag(value));
        case WindowField::browserExtensionsEnabled:
            return store(definition.browserExtensionsEnabled, read_flag(value));
        case WindowField::useHttpsScheme:
            return store(definition.useHttpsScheme, read_flag(value));
        case WindowField::devtools:
            return store(definition.devtools, read_optional(value, read_flag));
        case WindowField::backgroundColor:
            // A colour may be text of the "#rgb" kind, a list of 3 or 4 channels, or an object
            // with named channels.
            return store(definition.backgroundColor, read_optional(value, read_color));
        case WindowField::backgroundThrottling:
            return store(definition.backgroundThrottling,
                         read_optional(value, read_background_throttling));
        case WindowField::javascriptDisabled:
            return store(definition.javascriptDisabled, read_flag(value));
        case WindowField::allowLinkPreview:
            return store(definition.allowLinkPreview, read_flag(value));
        case WindowField::disableInputAccessoryView:
            return store(definition.disableInputAccessoryView, read_flag(value));
        case WindowField::dataDirectory:
            return store(definition.dataDirectory, read_optional(value, read_text));
        case WindowField::dataStoreIdentifier:
            return store(definition.dataStoreIdentifier,
                         read_optional(value, read_data_store_identifier));
        case WindowField::scrollBarStyle:
            // Names here are exact and case-sensitive, unlike theme and titleBarStyle.
            return store(definition.scrollBarStyle, read_scroll_bar_style(value));
        case WindowField::activityName:
            return store(definition.activityName, read_optional(value, read_text));
        case WindowField::createdByActivityName:
            return store(definition.createdByActivityName, read_optional(value, read_text));
        case WindowField::requestedBySceneIdentifier:
            return store(definition.requestedBySceneIdentifier, read_optional(value, read_text));
        case WindowField::generalAutofillEnabled:
            return store(definition.generalAutofillEnabled, read_flag(value));
    }
    // Reached only for a value outside the enumerators, which the loop in read_window_definition
    // never produces; the switch has no default, so compilers that warn on unhandled enumerators
    // can flag a field without a case.
    return std::unexpected{value.error("not a window definition field")};
}

}  // namespace

// Starts from a default-built definition so each missing key keeps its default, then visits fields
// in enum order rather than the order the keys appear in the text. For {"width": "a", "label": 3}
// the error reported is label's, since label is read first.
std::expected<WindowDefinition, json::ReadError> read_window_definition(json::ValueRef value) {
    // The description names what was expected when the value is not an object.
    auto object = json::ObjectReader::open(value, "a window definition");
    if (!object) {
        return std::unexpected{std::move(object.error())};
    }
    WindowDefinition definition;
    for (std::size_t index = 0; index < window_field_count; ++index) {
        const auto field = static_cast<WindowField>(index);
        // Two spellings of one field are refused like the same key twice.
        auto given = object->optional_field(window_field_spellings(field));
        if (!given) {
            return std::unexpected{std::move(given.error())};
        }
        // When the key is absent, the member keeps the default it was built with.
        if (!*given) {
            continue;
        }
        // The first field whose value fails ends the read; later fields are not looked at.
        if (auto read = read_field(definition, field, **given); !read) {
            return std::unexpected{std::move(read.error())};
        }
    }
    // Runs after all fields, so a wrong value in a known field is reported ahead of an unknown key
    // in the same object.
    if (auto unknown = object->reject_unknown(window_field_keys()); !unknown) {
        return std::unexpected{std::move(unknown.error())};
    }
    return definition;
}

// Parses the text into a document first; a parse error is returned unchanged, with its place in
// the text.
std::expected<WindowDefinition, json::ReadError> read_window_definition(
    std::string_view json_text) {
    auto document = json::read_document(json_text);
    if (!document) {
        return std::unexpected{std::move(document.error())};
    }
    // The root carries positions into the text, so errors from the field readers also point to
    // their place.
    return read_window_definition(document->root());
}

}  // namespace kandrel::window
