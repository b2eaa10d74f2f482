#include "support/json/shortest_digits.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace kandrel::json {
namespace {

// "-1.2345e+02" -> {true, "12345", 2}.
ShortestDigits split_scientific(const char* text) {
    ShortestDigits out;
    const char* c = text;
    if (*c == '-') {
        out.negative = true;
        ++c;
    }
    for (; *c != 'e'; ++c) {
        if (*c != '.') {
            out.digits.push_back(*c);
        }
    }
    out.exponent = std::atoi(c + 1);
    return out;
}

std::string scientific_text(const ShortestDigits& number) {
    std::string text = number.negative ? "-" : "";
    text += number.digits.front();
    if (number.digits.size() > 1) {
        text += '.';
        text.append(number.digits, 1);
    }
    return text + 'e' + std::to_string(number.exponent);
}

// Read back as the JSON reader reads numbers: the platform's strtod is not to be trusted with
// the last bit (mingw-w64's takes 3.839223843572815e-239 for 2^-792).
bool reads_back_as(const ShortestDigits& number, double value) {
    const std::string text = scientific_text(number);
    double read = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), read);
    return result.ec == std::errc{} && read == value;
}

// The same count of digits, one unit of the last digit further from zero.
ShortestDigits next_away_from_zero(ShortestDigits number) {
    std::size_t i = number.digits.size();
    while (i > 0 && number.digits[i - 1] == '9') {
        number.digits[--i] = '0';
    }
    if (i > 0) {
        ++number.digits[i - 1];
    } else {
        number.digits.insert(number.digits.begin(), '1');
        number.digits.pop_back();
        ++number.exponent;
    }
    return number;
}

}  // namespace

// The system's correctly rounded printing with one digit more at a time, rather than the C++
// runtime's own shortest form, whose tables would make up a tenth of the Windows program.
ShortestDigits shortest_digits(double value) {
    char text[40];
    for (int precision = 0; precision < 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision, value);
        ShortestDigits nearest = split_scientific(text);
        if (reads_back_as(nearest, value)) {
            return nearest;
        }
        // At a power of two the values that read back reach half as far towards zero as away
        // from it: the nearest may miss where the next one out does not.
        ShortestDigits outer = next_away_from_zero(nearest);
        if (reads_back_as(outer, value)) {
            return outer;
        }
    }
    std::snprintf(text, sizeof text, "%.16e", value);
    return split_scientific(text);
}

}  // namespace kandrel::json
