#pragma once

#include <string>

namespace kandrel::json {

// A finite double as the fewest significant digits that read back as it (of those, the nearest
// to it): value = digits[0].digits[1..] x 10^exponent.
struct ShortestDigits {
    bool negative{false};
    std::string digits;
    int exponent{0};

    friend bool operator==(const ShortestDigits&, const ShortestDigits&) = default;
};

[[nodiscard]] ShortestDigits shortest_digits(double value);

}  // namespace kandrel::json
