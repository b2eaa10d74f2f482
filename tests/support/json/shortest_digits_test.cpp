#include "support/json/shortest_digits.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>

namespace kandrel::json {

void PrintTo(const ShortestDigits& number, std::ostream* out) {
    *out << (number.negative ? "-" : "") << number.digits << "e" << number.exponent;
}

namespace {

// The C++ runtime's own shortest form, as the reference.
ShortestDigits reference_digits(double value) {
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string text(buffer, written.ptr);
    ShortestDigits out;
    std::size_t i = 0;
    if (text[0] == '-') {
        out.negative = true;
        i = 1;
    }
    for (; text[i] != 'e'; ++i) {
        if (text[i] != '.') {
            out.digits.push_back(text[i]);
        }
    }
    out.exponent = std::stoi(text.substr(i + 1));
    return out;
}

TEST(ShortestDigits, PlainCases) {
    struct Case {
        double value;
        ShortestDigits digits;
    };
    const Case cases[] = {
        {0.0, {false, "0", 0}},
        {-0.0, {true, "0", 0}},
        {1.5, {false, "15", 0}},
        {0.1, {false, "1", -1}},
        {0.3, {false, "3", -1}},
        {0.1 + 0.2, {false, "30000000000000004", -1}},
        {-123.456, {true, "123456", 2}},
        {1e21, {false, "1", 21}},
        {9.5, {false, "95", 0}},
        {std::numeric_limits<double>::max(), {false, "17976931348623157", 308}},
        {std::numeric_limits<double>::min(), {false, "22250738585072014", -308}},
        {std::numeric_limits<double>::denorm_min(), {false, "5", -324}},
        // Powers of two, where fewer values read back below than above: the nearest digits of
        // the shortest length miss, the next ones up do not.
        {0x1p-1017, {false, "7120236347223045", -307}},
        {-0x1p-1007, {true, "7291122019556398", -304}},
        {0x1p1000, {false, "10715086071862673", 301}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortest_digits(c.value), c.digits) << c.value;
        EXPECT_EQ(shortest_digits(c.value), reference_digits(c.value)) << c.value;
    }
}

// Every power of two (the lopsided case) and a spread of bit patterns, against the reference.
TEST(ShortestDigits, MatchesTheRuntimesShortestForm) {
    for (int e = -1074; e <= 1023; ++e) {
        const double value = std::ldexp(1.0, e);
        ASSERT_EQ(shortest_digits(value), reference_digits(value)) << "2^" << e;
        ASSERT_EQ(shortest_digits(-value), reference_digits(-value)) << "-2^" << e;
    }
    std::mt19937_64 bits{20};
    for (int i = 0; i < 100000; ++i) {
        const double value = std::bit_cast<double>(bits());
        if (!std::isfinite(value)) {
            continue;
        }
        ASSERT_EQ(shortest_digits(value), reference_digits(value)) << value;
    }
}

}  // namespace
}  // namespace kandrel::json
