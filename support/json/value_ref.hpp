#pragma once
// Typed reading of one JSON value, with the error texts callers report.
//
// A ValueRef views a Value and, when the value was read from text (see document.hpp), the node
// of its positions; every error it makes then carries the position where the value ended.
// Without positions (a Value built in code, or read by read_json) the errors have none.
// A ValueRef is a view: the Value (and Document) must outlive it.

#include <concepts>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/json/positions.hpp"
#include "support/json/read_error.hpp"
#include "support/json/value.hpp"

namespace kandrel::json {

class ValueRef {
  public:
    ValueRef(const Value& value) noexcept : value_(&value) {}  // NOLINT: implicit on purpose
    ValueRef(const Value&&) = delete;                          // would dangle
    ValueRef(const Value& value, const ValuePositions* positions) noexcept
        : value_(&value), positions_(positions) {}

    const Value& json() const noexcept { return *value_; }
    const ValuePositions* positions() const noexcept { return positions_; }
    bool is_null() const noexcept { return value_->is_null(); }

    // Where the value ended in its text, when known.
    std::optional<Position> end() const noexcept;

    // `fault` positioned at the value's end.
    ReadError error(std::string fault) const;
    // "invalid type: <the value described>, expected <expected>"
    ReadError invalid_type(std::string_view expected) const;
    // "invalid value: <the value described>, expected <expected>"
    ReadError invalid_value(std::string_view expected) const;
    // "invalid length <n>, expected <expected>", n being the array's or object's size
    ReadError invalid_length(std::string_view expected) const;

    // A JSON string ("a string").
    std::expected<std::string_view, ReadError> as_string() const;
    // true or false ("a boolean").
    std::expected<bool, ReadError> as_bool() const;
    // Any JSON number ("f64").
    std::expected<double, ReadError> as_double() const;
    // A JSON integer within T ("u32", "i64", ...); a number with a fraction or exponent is the
    // wrong type, an integer outside T "invalid value: integer `-1`, expected u32".
    template <std::integral T>
    requires(!std::same_as<T, bool> && sizeof(T) <= 8) std::expected<T, ReadError> as_integer()
    const;
    // The elements of a JSON array; anything else is the wrong type, `expected` naming what
    // was wanted (such as "a sequence").
    std::expected<std::vector<ValueRef>, ReadError> as_array(std::string_view expected) const;

  private:
    std::expected<std::uint64_t, ReadError> as_unsigned(std::uint64_t max,
                                                        std::string_view name) const;
    std::expected<std::int64_t, ReadError> as_signed(std::int64_t min, std::int64_t max,
                                                     std::string_view name) const;

    template <class T>
    static constexpr std::string_view integer_name() {
        constexpr bool kSigned = std::is_signed_v<T>;
        switch (sizeof(T)) {
            case 1:
                return kSigned ? "i8" : "u8";
            case 2:
                return kSigned ? "i16" : "u16";
            case 4:
                return kSigned ? "i32" : "u32";
            default:
                return kSigned ? "i64" : "u64";
        }
    }

    const Value* value_;
    const ValuePositions* positions_ = nullptr;
};

template <std::integral T>
requires(!std::same_as<T, bool> &&
         sizeof(T) <= 8) std::expected<T, ReadError> ValueRef::as_integer()
const {
    if constexpr (std::is_signed_v<T>) {
        auto v = as_signed(std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                           integer_name<T>());
        if (!v) {
            return std::unexpected(std::move(v.error()));
        }
        return static_cast<T>(*v);
    } else {
        auto v = as_unsigned(std::numeric_limits<T>::max(), integer_name<T>());
        if (!v) {
            return std::unexpected(std::move(v.error()));
        }
        return static_cast<T>(*v);
    }
}

}  // namespace kandrel::json
