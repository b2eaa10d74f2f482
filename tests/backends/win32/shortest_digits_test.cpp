// The JSON error texts' shortest digits with this platform's own printing and reading of
// numbers, against the C++ runtime's shortest form.

#include "support/json/shortest_digits.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "tests/backends/win32/check.hpp"

namespace {

using kandrel::win32::testing::check_equal;

// "1.5e+00" from either side, for a comparison by text.
std::string shortest_scientific_text(double value) {
    // The first character of `digits` is the leading digit and the rest follow a point; for
    // example, digits "15" with exponent 0 give "1.5e+00", and a single digit "5" gives "5e+00"
    // with no point.
    const kandrel::json::ShortestDigits digits = kandrel::json::shortest_digits(value);
    std::string text = digits.negative ? "-" : "";
    text += digits.digits.substr(0, 1);
    if (digits.digits.size() > 1) {
        text += "." + digits.digits.substr(1);
    }
    // The exponent is padded to at least two digits, as `to_chars` writes it: exponent -5 gives
    // "e-05", 12 gives "e+12" and 308 gives "e+308".
    const int magnitude = digits.exponent < 0 ? -digits.exponent : digits.exponent;
    return text + (digits.exponent < 0 ? "e-" : "e+") + (magnitude < 10 ? "0" : "") +
           std::to_string(magnitude);
}

// Scientific `to_chars` without a precision writes the shortest form that reads back to the same
// double. 64 characters hold any finite double, whose longest form has 24.
std::string runtime_scientific_text(double value) {
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return std::string(buffer, written.ptr);
}

}  // namespace

KANDREL_TEST(shortest_digits_match_the_runtimes_shortest_form) {
    // Every power of two from the smallest subnormal 2^-1074 to 2^1023 is tried, so the subnormals
    // and both ends of the exponent range are covered.
    for (int e = -1074; e <= 1023; ++e) {
        const double value = std::ldexp(1.0, e);
        if (!check_equal(shortest_scientific_text(value), runtime_scientific_text(value),
                         "2^" + std::to_string(e))) {
            return;
        }
    }
    // The fixed seed gives the same 20000 doubles on every run, so a failure can be repeated.
    std::mt19937_64 bits{20};
    for (int i = 0; i < 20000; ++i) {
        // The 64 random bits are read as a double. Infinities and NaNs have no digits to compare,
        // so `isfinite` skips them.
        const double value = std::bit_cast<double>(bits());
        if (std::isfinite(value) &&
            !check_equal(shortest_scientific_text(value), runtime_scientific_text(value),
                         "a random double")) {
            return;
        }
    }
}
