/*
 * Turns a JSON string into its index in a list of allowed names, the step the effect, throttling
 * and scroll-bar readers use to pick an enumerator.
 */
#include "context/window/json_reading.hpp"

#include <algorithm>

namespace kandrel::window::detail {

Read<std::size_t> read_variant_name(json::ValueRef value, std::span<const std::string_view> names) {
    auto text = value.as_string();
    if (!text) {
        return std::unexpected{std::move(text.error())};
    }
    // The match is exact and case-sensitive, and the position found becomes the enumerator's
    // index, so callers must keep their names in enum order.
    const auto found = std::ranges::find(names, *text);
    if (found != names.end()) {
        return static_cast<std::size_t>(found - names.begin());
    }
    // With the single name `x` and the text `y`, the message reads: unknown variant `y`, expected
    // `x`.
    std::string fault = "unknown variant `" + std::string{*text} + "`, expected ";
    if (names.size() == 1) {
        fault += "`" + std::string{names.front()} + "`";
    } else {
        fault += "one of ";
        for (std::size_t i = 0; i < names.size(); ++i) {
            fault += (i == 0 ? "`" : ", `") + std::string{names[i]} + "`";
        }
    }
    return std::unexpected{value.error(std::move(fault))};
}

}  // namespace kandrel::window::detail
