/*
 * Builds the wording of typed-reading errors. describe_unexpected names a value's kind and, for
 * scalars, its content. The invalid_* and field functions wrap that description, or a field name,
 * into fixed sentences. Floating point values go through plain_decimal, so they never show an
 * exponent.
 */
#include "support/json/error_texts.hpp"

#include <cmath>

#include "support/json/shortest_digits.hpp"
#include "support/text/quoted.hpp"

namespace kandrel::json {
namespace {

// The shortest digits that read back as `value`, laid out without an exponent.
std::string plain_decimal(double value) {
    // NaN and the infinities get fixed words before shortest_digits is called.
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    const ShortestDigits number = shortest_digits(value);
    const std::string& digits = number.digits;
    const int exponent = number.exponent;
    std::string out = number.negative ? "-" : "";
    const auto count = static_cast<int>(digits.size());
    // The branches read exponent as the power of ten of the first digit. Digits "125" with
    // exponent -3 take this branch: "0." plus two zeros plus "125" gives 0.00125.
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else if (exponent + 1 >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
        out += ".0";
    } else {
        const auto point = static_cast<std::size_t>(exponent + 1);
        out += digits.substr(0, point);
        out += '.';
        out += digits.substr(point);
    }
    return out;
}

}  // namespace

std::string describe_unexpected(const Value& value) {
    switch (value.type()) {
        case Value::value_t::null:
            return "null";
        case Value::value_t::boolean:
            return value.get<bool>() ? "boolean `true`" : "boolean `false`";
        case Value::value_t::number_unsigned:
            return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
        case Value::value_t::number_integer:
            return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
        case Value::value_t::number_float:
            return "floating point `" + plain_decimal(value.get<double>()) + "`";
        case Value::value_t::string:
            return "string " + text::quote(value.get_ref<const std::string&>());
        case Value::value_t::array:
            return "sequence";
        case Value::value_t::object:
            return "map";
        case Value::value_t::binary:
            return "byte array";
        // A discarded value breaks out of the switch and gets the closing text below.
        case Value::value_t::discarded:
            break;
    }
    return "unit value";
}

std::string invalid_type_text(const Value& value, std::string_view expected) {
    return "invalid type: " + describe_unexpected(value) + ", expected " + std::string(expected);
}

std::string invalid_value_text(const Value& value, std::string_view expected) {
    return "invalid value: " + describe_unexpected(value) + ", expected " + std::string(expected);
}

std::string invalid_length_text(std::size_t length, std::string_view expected) {
    return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string missing_field_text(std::string_view name) {
    return "missing field `" + std::string(name) + "`";
}

std::string duplicate_field_text(std::string_view name) {
    return "duplicate field `" + std::string(name) + "`";
}

std::string unknown_field_text(std::string_view name, std::span<const std::string_view> expected) {
    std::string out = "unknown field `" + std::string(name) + "`, ";
    // An empty list changes the sentence rather than ending in a bare "expected".
    if (expected.empty()) {
        return out + "there are no fields";
    }
    // Two names give "expected one of `a`, `b`": each name is backquoted and the names are
    // separated by commas.
    out += expected.size() == 1 ? "expected " : "expected one of ";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i > 0) {
            out += ", ";
        }
        out += "`" + std::string(expected[i]) + "`";
    }
    return out;
}

}  // namespace kandrel::json
