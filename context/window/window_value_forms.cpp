/*
 * Reads the structured and enumerated values of a window definition: content and proxy addresses,
 * themes and other named choices, colours, window effects, overflow margins, positions and data
 * store identifiers. Each public reader takes a json::ValueRef and gives the typed value or a
 * ReadError positioned at the value. They are built from the small readers in json_reading.hpp,
 * with ObjectReader used for objects. Colours come in three JSON forms, chosen by the value's JSON
 * type, and objects are read member by member before unknown keys are refused. Named choices index
 * a name table that must keep its enum's order.
 */
#include "context/window/window_value_forms.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/json/object_reader.hpp"

namespace kandrel::window::detail {

namespace {

// Only ASCII A to Z are folded, and only in text, so lower must already be lower case; texts of
// different length never match.
bool equals_ignoring_case(std::string_view text, std::string_view lower) {
    return std::ranges::equal(text, lower, [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

// Gives the value of one hexadecimal digit in either case, or nothing for any other character.
std::optional<std::uint8_t> hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint8_t>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<std::uint8_t>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<std::uint8_t>(c - 'A' + 10);
    }
    return std::nullopt;
}

constexpr std::string_view colour_text_forms = R"(a colour "#rgb", "#rrggbb" or "#rrggbbaa")";

// digits counts the characters after '#', and only 3, 6 or 8 pass. "#059669" gives red 0*16+5 = 5,
// green 9*16+6 = 150, blue 6*16+9 = 105 and alpha 255. The eight-digit form "#05966980" sets alpha
// to 8*16+0 = 128.
Read<Color> read_color_text(json::ValueRef value, std::string_view text) {
    // Checked for empty first so size() - 1 cannot wrap.
    const std::size_t digits = text.empty() ? 0 : text.size() - 1;
    if (text.empty() || text.front() != '#' || (digits != 3 && digits != 6 && digits != 8)) {
        return std::unexpected{value.invalid_value(colour_text_forms)};
    }
    // Sized for the longest form; shorter forms leave the tail unused.
    std::array<std::uint8_t, 8> nibbles{};
    for (std::size_t i = 0; i < digits; ++i) {
        const auto nibble = hex_digit(text[i + 1]);
        if (!nibble) {
            return std::unexpected{value.invalid_value(colour_text_forms)};
        }
        nibbles[i] = *nibble;
    }
    const auto channel = [&](std::size_t i) -> std::uint8_t {
        if (digits == 3) {
            return static_cast<std::uint8_t>(nibbles[i] * 17);  // "#0af" is "#00aaff"
        }
        // Two digits per channel: channel i reads nibbles 2i and 2i+1.
        return static_cast<std::uint8_t>(nibbles[2 * i] * 16 + nibbles[2 * i + 1]);
    };
    return Color{.red = channel(0),
                 .green = channel(1),
                 .blue = channel(2),
                 .alpha = digits == 8 ? channel(3) : std::uint8_t{255}};
}

// With three channels, alpha stays at the 255 preset in channels. Any length other than 3 or 4 is
// a length error before any element is read.
Read<Color> read_color_list(json::ValueRef value) {
    auto elements = value.as_array("a list of colour channels");
    if (!elements) {
        return std::unexpected{std::move(elements.error())};
    }
    if (elements->size() != 3 && elements->size() != 4) {
        return std::unexpected{value.invalid_length("3 or 4 colour channels")};
    }
    std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
    for (std::size_t i = 0; i < elements->size(); ++i) {
        // Each element goes through read_u8, and the first that fails ends the read.
        if (auto read = store(channels[i], read_u8((*elements)[i])); !read) {
            return std::unexpected{std::move(read.error())};
        }
    }
    return Color{
        .red = channels[0], .green = channels[1], .blue = channels[2], .alpha = channels[3]};
}

// red, green and blue are required and alpha may be left out, taking 255. A missing channel is
// reported in that order, so an empty object reports red.
Read<Color> read_color_object(json::ValueRef value) {
    static constexpr std::array<std::string_view, 4> names{"red", "green", "blue", "alpha"};
    auto object = json::ObjectReader::open(value, "a colour");
    if (!object) {
        return std::unexpected{std::move(object.error())};
    }
    std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto field = object->optional_field(names[i]);
        if (!field) {
            return std::unexpected{std::move(field.error())};
        }
        if (!*field) {
            if (i < 3) {  // alpha alone may be left out
                return std::unexpected{object->missing_field(names[i])};
            }
            continue;
        }
        if (auto read = store(channels[i], read_u8(**field)); !read) {
            return std::unexpected{std::move(read.error())};
        }
    }
    // Checked after the channels, so a bad channel value is reported before an extra key.
    if (auto unknown = object->reject_unknown(names); !unknown) {
        return std::unexpected{std::move(unknown.error())};
    }
    return Color{
        .red = channels[0], .green = channels[1], .blue = channels[2], .alpha = channels[3]};
}

// Indexed by read_variant_name, so entry i must be the name of Effect's i-th enumerator; the
// static_assert checks only the count.
constexpr std::array<std::string_view, 27> effect_names{
    "appearanceBased",
    "light",
    "dark",
    "mediumLight",
    "ultraDark",
    "titlebar",
    "selection",
    "menu",
    "popover",
    "sidebar",
    "headerView",
    "sheet",
    "windowBackground",
    "hudWindow",
    "fullScreenUI",
    "tooltip",
    "contentBackground",
    "underWindowBackground",
    "underPageBackground",
    "mica",
    "micaDark",
    "micaLight",
    "tabbed",
    "tabbedDark",
    "tabbedLight",
    "blur",
    "acrylic",
};
static_assert(static_cast<std::size_t>(Effect::Acrylic) + 1 == effect_names.size());

constexpr std::array<std::string_view, 3> effect_state_names{"followsWindowActiveState", "active",
                                                             "inactive"};

Read<EffectState> read_effect_state(json::ValueRef value) {
    return map_read(read_variant_name(value, effect_state_names),
                    [](std::size_t index) { return static_cast<EffectState>(index); });
}

// An empty list is accepted and gives no effects; a repeated name is kept as often as it appears.
Read<std::vector<Effect>> read_effect_list(json::ValueRef value) {
    auto elements = value.as_array("a list of effect names");
    if (!elements) {
        return std::unexpected{std::move(elements.error())};
    }
    std::vector<Effect> effects;
    effects.reserve(elements->size());
    for (const auto& element : *elements) {
        auto index = read_variant_name(element, effect_names);
        if (!index) {
            return std::unexpected{std::move(index.error())};
        }
        effects.push_back(static_cast<Effect>(*index));
    }
    return effects;
}

// Reads an object whose members are all required: `read_member(i, value)` gets each in the
// order of `names`; a key of none of them is an error.
template <std::size_t N, typename ReadMember>
Read<void> read_required_members(json::ValueRef value, std::string_view expected,
                                 const std::array<std::string_view, N>& names,
                                 ReadMember&& read_member) {
    auto object = json::ObjectReader::open(value, expected);
    if (!object) {
        return std::unexpected{std::move(object.error())};
    }
    for (std::size_t i = 0; i < N; ++i) {
        auto field = object->required_field(names[i]);
        if (!field) {
            return std::unexpected{std::move(field.error())};
        }
        // The first member whose read fails ends the read, before unknown keys are checked.
        if (auto read = read_member(i, *field); !read) {
            return read;
        }
    }
    return object->reject_unknown(names);
}

}  // namespace

// Any string succeeds: text url::parse cannot read on its own becomes an app path. An address with
// the scheme http or https is external, and every other scheme is a custom protocol.
Read<ContentAddress> read_content_address(json::ValueRef value) {
    auto text = value.as_string();
    if (!text) {
        return std::unexpected{std::move(text.error())};
    }
    auto parsed = url::parse(*text);
    if (!parsed) {
        return ContentAddress{AppPath{std::string{*text}}};
    }
    if (parsed->scheme == "http" || parsed->scheme == "https") {
        return ContentAddress{ExternalAddress{std::move(*parsed)}};
    }
    return ContentAddress{CustomProtocolAddress{std::move(*parsed)}};
}

Read<url::Url> read_web_address(json::ValueRef value) {
    auto text = value.as_string();
    if (!text) {
        return std::unexpected{std::move(text.error())};
    }
    auto parsed = url::parse(*text);
    if (!parsed) {
        // The message is the invalid-value fault with the parser's reason appended in parentheses.
        return std::unexpected{value.error(value.invalid_value("a web address").fault + " (" +
                                           parsed.error().reason + ")")};
    }
    return std::move(*parsed);
}

// Only "dark", in any letter case, gives Dark; every other string, a misspelling included, gives
// Light rather than an error.
Read<Theme> read_theme(json::ValueRef value) {
    return map_read(value.as_string(), [](std::string_view text) {
        return equals_ignoring_case(text, "dark") ? Theme::Dark : Theme::Light;
    });
}

// Matches "transparent" and "overlay" in any letter case; any other string gives Visible.
Read<TitleBarStyle> read_title_bar_style(json::ValueRef value) {
    return map_read(value.as_string(), [](std::string_view text) {
        if (equals_ignoring_case(text, "transparent")) {
            return TitleBarStyle::Transparent;
        }
        if (equals_ignoring_case(text, "overlay")) {
            return TitleBarStyle::Overlay;
        }
        return TitleBarStyle::Visible;
    });
}

Read<BackgroundThrottling> read_background_throttling(json::ValueRef value) {
    // Kept in BackgroundThrottling's enumerator order, since the found index is cast straight to
    // it.
    static constexpr std::array<std::string_view, 3> names{"disabled", "suspend", "throttle"};
    return map_read(read_variant_name(value, names),
                    [](std::size_t index) { return static_cast<BackgroundThrottling>(index); });
}

Read<ScrollBarStyle> read_scroll_bar_style(json::ValueRef value) {
    // The same rule holds for ScrollBarStyle: "default" is index 0.
    static constexpr std::array<std::string_view, 2> names{"default", "fluentOverlay"};
    return map_read(read_variant_name(value, names),
                    [](std::size_t index) { return static_cast<ScrollBarStyle>(index); });
}

// Picks the form by JSON type before reading: a string goes to the text form, an array to the
// channel list and an object to named channels.
Read<Color> read_color(json::ValueRef value) {
    const auto& json_value = value.json();
    if (json_value.is_string()) {
        return read_color_text(value, json_value.get_ref<const std::string&>());
    }
    if (json_value.is_array()) {
        return read_color_list(value);
    }
    if (json_value.is_object()) {
        return read_color_object(value);
    }
    // Numbers and booleans reach this type error.
    return std::unexpected{value.invalid_type(R"(a colour: "#rrggbb", a list or an object)")};
}

// effects is required and read first; state, radius and color may be missing or null, either way
// leaving the member absent. Unknown keys are refused last.
Read<WindowEffects> read_window_effects(json::ValueRef value) {
    static constexpr std::array<std::string_view, 4> names{"effects", "state", "radius", "color"};
    auto object = json::ObjectReader::open(value, "window effects");
    if (!object) {
        return std::unexpected{std::move(object.error())};
    }
    WindowEffects effects;
    auto effect_list = object->required_field(names[0]);
    if (!effect_list) {
        return std::unexpected{std::move(effect_list.error())};
    }
    if (auto read = store(effects.effects, read_effect_list(*effect_list)); !read) {
        return std::unexpected{std::move(read.error())};
    }
    // Reads one optional member through read_optional, so a missing key and an explicit null end
    // the same way.
    const auto read_optional_member = [&](std::string_view name, auto& out,
                                          auto&& read) -> Read<void> {
        auto field = object->optional_field(name);
        if (!field) {
            return std::unexpected{std::move(field.error())};
        }
        if (!*field) {
            return {};
        }
        return store(out, read_optional(**field, read));
    };
    if (auto read = read_optional_member(names[1], effects.state, read_effect_state); !read) {
        return std::unexpected{std::move(read.error())};
    }
    if (auto read = read_optional_member(names[2], effects.radius, read_number); !read) {
        return std::unexpected{std::move(read.error())};
    }
    if (auto read = read_optional_member(names[3], effects.color, read_color); !read) {
        return std::unexpected{std::move(read.error())};
    }
    if (auto unknown = object->reject_unknown(names); !unknown) {
        return std::unexpected{std::move(unknown.error())};
    }
    return effects;
}

// A boolean is stored as is. An object must hold exactly width and height, each an unsigned 32-bit
// integer, so {"width": 10} fails for the missing height.
Read<PreventOverflow> read_prevent_overflow(json::ValueRef value) {
    if (value.json().is_boolean()) {
        return PreventOverflow{value.json().get<bool>()};
    }
    // Checked here so an array or number gets a type error naming both accepted forms rather than
    // one naming only a margin.
    if (!value.json().is_object()) {
        return std::unexpected{value.invalid_type("a boolean or a margin")};
    }
    static constexpr std::array<std::string_view, 2> names{"width", "height"};
    OverflowMargin margin;
    auto read =
        read_required_members(value, "a margin", names, [&](std::size_t i, json::ValueRef member) {
            // Members arrive in the order of names, so index 0 is width and 1 is height.
            return store(i == 0 ? margin.width : margin.height, read_u32(member));
        });
    if (!read) {
        return std::unexpected{std::move(read.error())};
    }
    return PreventOverflow{margin};
}

// Both x and y are required numbers, read in that order; any other key is refused.
Read<Position> read_position(json::ValueRef value) {
    static constexpr std::array<std::string_view, 2> names{"x", "y"};
    Position position;
    auto read = read_required_members(
        value, "a position", names, [&](std::size_t i, json::ValueRef member) {
            return store(i == 0 ? position.x : position.y, read_number(member));
        });
    if (!read) {
        return std::unexpected{std::move(read.error())};
    }
    return position;
}

// Needs exactly 16 elements, each an 8-bit integer. The length is checked before any element, so a
// list of 15 fails as a length error.
Read<DataStoreIdentifier> read_data_store_identifier(json::ValueRef value) {
    auto elements = value.as_array("a list of 16 bytes");
    if (!elements) {
        return std::unexpected{std::move(elements.error())};
    }
    DataStoreIdentifier identifier{};
    if (elements->size() != identifier.size()) {
        return std::unexpected{value.invalid_length("16 bytes")};
    }
    for (std::size_t i = 0; i < identifier.size(); ++i) {
        if (auto read = store(identifier[i], read_u8((*elements)[i])); !read) {
            return std::unexpected{std::move(read.error())};
        }
    }
    return identifier;
}

}  // namespace kandrel::window::detail
