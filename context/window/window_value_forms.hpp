#pragma once

// The JSON forms of the window definition's structured values.

#include "context/window/color.hpp"
#include "context/window/content_address.hpp"
#include "context/window/json_reading.hpp"
#include "context/window/window_definition.hpp"
#include "context/window/window_effects.hpp"
#include "context/window/window_options.hpp"
#include "support/json/value_ref.hpp"
#include "support/url/url.hpp"

namespace kandrel::window::detail {

// A string: an absolute address is external for http and https and custom-protocol for any
// other scheme; any string that does not parse as an absolute address is an app path.
[[nodiscard]] Read<ContentAddress> read_content_address(json::ValueRef value);
// A string that parses as an absolute address.
[[nodiscard]] Read<url::Url> read_web_address(json::ValueRef value);

// Any string: "dark" in any mix of cases is dark, everything else light.
[[nodiscard]] Read<Theme> read_theme(json::ValueRef value);
// Any string: "transparent" and "overlay" in any mix of cases; everything else visible.
[[nodiscard]] Read<TitleBarStyle> read_title_bar_style(json::ValueRef value);
// Exactly "disabled", "suspend" or "throttle".
[[nodiscard]] Read<BackgroundThrottling> read_background_throttling(json::ValueRef value);
// Exactly "default" or "fluentOverlay".
[[nodiscard]] Read<ScrollBarStyle> read_scroll_bar_style(json::ValueRef value);

// A colour in one of three forms:
//   - a string "#" and 3, 6 or 8 hexadecimal digits of either case: "#rgb" (each digit
//     doubled, so "#0af" is "#00aaff"), "#rrggbb", "#rrggbbaa"; alpha is 255 unless given;
//   - a list of 3 or 4 channels [red, green, blue] or [red, green, blue, alpha];
//   - an object with "red", "green" and "blue" and optionally "alpha", no other key.
// Every channel in a list or object is an integer from 0 to 255; alpha is 255 when omitted.
[[nodiscard]] Read<Color> read_color(json::ValueRef value);

// An object: "effects" (required, a list of effect names), "state" (one of
// "followsWindowActiveState", "active", "inactive"), "radius" (a number) and "color" (a
// colour); the last three may be omitted or null.
[[nodiscard]] Read<WindowEffects> read_window_effects(json::ValueRef value);

// true or false, or an object with "width" and "height", each an integer from 0 to 2^32 - 1.
[[nodiscard]] Read<PreventOverflow> read_prevent_overflow(json::ValueRef value);

// An object with the numbers "x" and "y".
[[nodiscard]] Read<Position> read_position(json::ValueRef value);

// A list of exactly 16 integers from 0 to 255.
[[nodiscard]] Read<DataStoreIdentifier> read_data_store_identifier(json::ValueRef value);

}  // namespace kandrel::window::detail
