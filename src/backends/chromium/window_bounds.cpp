/*
 * Converts a Browser.Bounds JSON object into typed window bounds, and turns a show state back into
 * its protocol name. Each coordinate is read through integer_member and then range-checked for its
 * own type. A negative width, or a left beyond 32 bits, makes the whole read fail.
 */
#include "src/backends/chromium/window_bounds.hpp"

#include <cstdint>
#include <limits>

#include "src/backends/chromium/json_members.hpp"

namespace kandrel::chromium {

namespace {

template <class T>
std::optional<T> number_member(const json::Value& object, const char* name) {
    const auto read = integer_member(object, name);
    if (!read) {
        return std::nullopt;
    }
    const std::int64_t value = *read;
    // Widening both limits to int64 makes the check exact for int32 and uint32: a width of -1 or
    // 4294967296 fails, while 4294967295 passes.
    if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        value > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
        return std::nullopt;
    }
    return static_cast<T>(value);
}

}  // namespace

std::optional<WindowBounds> read_window_bounds(const json::Value& bounds) {
    if (!bounds.is_object()) {
        return std::nullopt;
    }
    const auto left = number_member<std::int32_t>(bounds, "left");
    const auto top = number_member<std::int32_t>(bounds, "top");
    const auto width = number_member<std::uint32_t>(bounds, "width");
    const auto height = number_member<std::uint32_t>(bounds, "height");
    if (!left || !top || !width || !height) {
        return std::nullopt;
    }
    WindowBounds read{{*left, *top}, {*width, *height}, WindowShowState::normal};
    // A missing or unknown windowState leaves the state normal rather than failing the read.
    if (const std::string name = string_member(bounds, "windowState"); !name.empty()) {
        if (name == "minimized") {
            read.state = WindowShowState::minimized;
        } else if (name == "maximized") {
            read.state = WindowShowState::maximized;
        } else if (name == "fullscreen") {
            read.state = WindowShowState::fullscreen;
        }
    }
    return read;
}

const char* show_state_name(WindowShowState state) {
    switch (state) {
        case WindowShowState::minimized:
            return "minimized";
        case WindowShowState::maximized:
            return "maximized";
        case WindowShowState::fullscreen:
            return "fullscreen";
        case WindowShowState::normal:
            break;
    }
    // Reached for normal, and also for any value outside the four named cases.
    return "normal";
}

}  // namespace kandrel::chromium
