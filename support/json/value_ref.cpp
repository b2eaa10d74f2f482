/*
 * Turns one viewed Value into typed results or ReadErrors. Each accessor checks the nlohmann kind
 * first, and every failure goes through error(), which attaches end() when a positions node is
 * present. Integer reads funnel through as_unsigned or as_signed, which receive the limits and the
 * type name from the header's as_integer template. as_array hands out child refs paired with their
 * positions nodes, so errors found deeper still point into the text.
 */
#include "support/json/value_ref.hpp"

#include "support/json/error_texts.hpp"

namespace kandrel::json {

std::optional<Position> ValueRef::end() const noexcept {
    if (positions_ == nullptr) {
        return std::nullopt;
    }
    return positions_->end;
}

ReadError ValueRef::error(std::string fault) const {
    return ReadError{std::move(fault), end()};
}

ReadError ValueRef::invalid_type(std::string_view expected) const {
    return error(invalid_type_text(*value_, expected));
}

ReadError ValueRef::invalid_value(std::string_view expected) const {
    return error(invalid_value_text(*value_, expected));
}

ReadError ValueRef::invalid_length(std::string_view expected) const {
    return error(invalid_length_text(value_->size(), expected));
}

std::expected<std::string_view, ReadError> ValueRef::as_string() const {
    // The view points into the string held by the Value, so it stays valid only while that Value
    // lives and is not changed.
    if (!value_->is_string()) {
        return std::unexpected(invalid_type("a string"));
    }
    return std::string_view(value_->get_ref<const std::string&>());
}

std::expected<bool, ReadError> ValueRef::as_bool() const {
    if (!value_->is_boolean()) {
        return std::unexpected(invalid_type("a boolean"));
    }
    return value_->get<bool>();
}

std::expected<double, ReadError> ValueRef::as_double() const {
    // Integers count as numbers here too and get<double> converts them, so a 64-bit integer above
    // 2^53 may come back rounded.
    if (!value_->is_number()) {
        return std::unexpected(invalid_type("f64"));
    }
    return value_->get<double>();
}

std::expected<std::uint64_t, ReadError> ValueRef::as_unsigned(std::uint64_t max,
                                                              std::string_view name) const {
    // The unsigned kind is tested first because nlohmann's is_number_integer is also true for
    // unsigned numbers. An integer out of range falls through to invalid_value, and any other kind
    // (double, string, null) is invalid_type. Example: -1 read as u32 takes the signed branch,
    // fails v >= 0 and yields the invalid-value error.
    if (value_->is_number_unsigned()) {
        const auto v = value_->get<std::uint64_t>();
        if (v <= max) {
            return v;
        }
    } else if (value_->is_number_integer()) {
        const auto v = value_->get<std::int64_t>();
        // v >= 0 is tested before the cast, so a negative value cannot wrap to a large unsigned
        // one.
        if (v >= 0 && static_cast<std::uint64_t>(v) <= max) {
            return static_cast<std::uint64_t>(v);
        }
    } else {
        return std::unexpected(invalid_type(name));
    }
    return std::unexpected(invalid_value(name));
}

std::expected<std::int64_t, ReadError> ValueRef::as_signed(std::int64_t min, std::int64_t max,
                                                           std::string_view name) const {
    // is_number_integer holds for both integer kinds.
    if (value_->is_number_unsigned()) {
        const auto v = value_->get<std::uint64_t>();
        // max is the maximum of a signed type and never negative, so the cast is exact; 2^63, held
        // as unsigned and read as i64, fails here and becomes invalid_value.
        if (v <= static_cast<std::uint64_t>(max)) {
            return static_cast<std::int64_t>(v);
        }
    } else if (value_->is_number_integer()) {
        const auto v = value_->get<std::int64_t>();
        if (v >= min && v <= max) {
            return v;
        }
    } else {
        return std::unexpected(invalid_type(name));
    }
    return std::unexpected(invalid_value(name));
}

std::expected<std::vector<ValueRef>, ReadError> ValueRef::as_array(
    std::string_view expected) const {
    if (!value_->is_array()) {
        return std::unexpected(invalid_type(expected));
    }
    const auto& items = value_->get_ref<const Value::array_t&>();
    std::vector<ValueRef> refs;
    refs.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // With no positions node, or one with fewer items than the array, the element gets no node
        // and its errors carry no position.
        const ValuePositions* item_positions =
            positions_ != nullptr && i < positions_->items.size() ? &positions_->items[i] : nullptr;
        refs.emplace_back(items[i], item_positions);
    }
    return refs;
}

}  // namespace kandrel::json
