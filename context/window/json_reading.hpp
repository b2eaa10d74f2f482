#pragma once

// Small typed readers over json::ValueRef, shaped alike so that the window definition's
// fields can be read by one pattern: each takes a value and gives the typed value or the
// positioned error.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "support/json/read_error.hpp"
#include "support/json/value_ref.hpp"

namespace kandrel::window::detail {

template <typename T>
using Read = std::expected<T, json::ReadError>;

// The value of a successful read passed through `f`; an error passes unchanged.
template <typename T, typename F>
[[nodiscard]] auto map_read(Read<T>&& read, F&& f) -> Read<std::invoke_result_t<F, T&&>> {
    if (!read) {
        return std::unexpected{std::move(read.error())};
    }
    return std::forward<F>(f)(std::move(*read));
}

// Puts a successful read into `out`.
template <typename T, typename U>
[[nodiscard]] Read<void> store(T& out, Read<U>&& read) {
    if (!read) {
        return std::unexpected{std::move(read.error())};
    }
    out = std::move(*read);
    return {};
}

[[nodiscard]] inline Read<bool> read_flag(json::ValueRef value) {
    return value.as_bool();
}

[[nodiscard]] inline Read<std::string> read_text(json::ValueRef value) {
    return map_read(value.as_string(), [](std::string_view text) { return std::string{text}; });
}

// Any JSON number, integer or with a fraction.
[[nodiscard]] inline Read<double> read_number(json::ValueRef value) {
    return value.as_double();
}

[[nodiscard]] inline Read<std::uint8_t> read_u8(json::ValueRef value) {
    return value.as_integer<std::uint8_t>();
}

[[nodiscard]] inline Read<std::uint32_t> read_u32(json::ValueRef value) {
    return value.as_integer<std::uint32_t>();
}

// null is absent; anything else is read by `read`.
template <typename Reader>
[[nodiscard]] auto read_optional(json::ValueRef value, Reader&& read)
    -> Read<std::optional<typename std::invoke_result_t<Reader, json::ValueRef>::value_type>> {
    using Value = typename std::invoke_result_t<Reader, json::ValueRef>::value_type;
    if (value.is_null()) {
        return std::optional<Value>{};
    }
    return map_read(std::forward<Reader>(read)(value),
                    [](Value&& read_value) { return std::optional<Value>{std::move(read_value)}; });
}

// A string that is exactly one of `names`; its index in `names`. Any other string is
// "unknown variant `<string>`, expected one of `a`, `b`".
[[nodiscard]] Read<std::size_t> read_variant_name(json::ValueRef value,
                                                  std::span<const std::string_view> names);

}  // namespace kandrel::window::detail
