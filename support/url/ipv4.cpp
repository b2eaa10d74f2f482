// IPv4 addresses in every number form the URL Standard accepts: decimal, octal ("0" prefix)
// and hexadecimal ("0x"), with one to four parts.
#include <optional>
#include <string>
#include <vector>

#include "support/url/code_points.hpp"
#include "support/url/url.hpp"

namespace kandrel::url {
namespace {

// Values beyond 2^32 all fail the same way, so numbers saturate there instead of overflowing.
constexpr std::uint64_t kSaturated = std::uint64_t{1} << 33;

// Splits on every dot and keeps empty parts: "1..2." gives "1", "", "2", "". The input "" gives
// one empty part, so the result always has at least one element.
std::vector<std::string_view> split_on_dots(std::string_view input) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = input.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(input.substr(start));
            return parts;
        }
        parts.push_back(input.substr(start, dot - start));
        start = dot + 1;
    }
}

// The IPv4 number parser; nullopt is failure.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
    // An empty part, such as the middle of "1..2", is not a number.
    if (input.empty()) {
        return std::nullopt;
    }
    unsigned radix = 10;
    // "0x" or "0X" selects hexadecimal. A leading "0" followed by more digits selects octal, while
    // a lone "0" stays decimal. A bare "0x" leaves nothing to read and yields 0.
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        input.remove_prefix(1);
        radix = 8;
    }
    std::uint64_t value = 0;
    for (const char c : input) {
        unsigned digit = 0;
        if (radix == 16 && detail::is_ascii_hex_digit(c)) {
            digit = static_cast<unsigned>(detail::hex_value(c));
        } else if (detail::is_ascii_digit(c) && static_cast<unsigned>(c - '0') < radix) {
            digit = static_cast<unsigned>(c - '0');
        } else {
            return std::nullopt;
        }
        value = value * radix + digit;
        // Clamping keeps long inputs from overflowing; a clamped value is still above every limit
        // parse_ipv4 accepts, so it fails just as the true value would.
        if (value > kSaturated) {
            value = kSaturated;
        }
    }
    return value;
}

}  // namespace

bool ends_in_a_number(std::string_view input) {
    // Only the last label counts (the one before a final empty label): look at it in place.
    if (input.empty()) {
        return false;
    }
    // A single trailing dot is ignored, so "a.1." is judged by "1".
    if (input.back() == '.') {
        input.remove_suffix(1);
    }
    const std::size_t dot = input.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
    // An all-decimal last label counts without running the number parser; any other label counts
    // only if it parses, as "0x1f" or "0x" do and "foo" does not.
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) {
        return true;
    }
    return parse_ipv4_number(last).has_value();
}

std::expected<std::uint32_t, ParseError> parse_ipv4(std::string_view input) {
    std::vector<std::string_view> parts = split_on_dots(input);
    // One trailing empty part is dropped, so "1.2.3.4." has four parts; a lone empty part is kept
    // and then fails as non-numeric.
    if (parts.back().empty() && parts.size() > 1) {
        parts.pop_back();
    }
    if (parts.size() > 4) {
        return std::unexpected(ParseError{"IPv4-too-many-parts"});
    }
    std::vector<std::uint64_t> numbers;
    for (const std::string_view part : parts) {
        const std::optional<std::uint64_t> number = parse_ipv4_number(part);
        if (!number) {
            return std::unexpected(ParseError{"IPv4-non-numeric-part"});
        }
        numbers.push_back(*number);
    }
    // Every part except the last must fit in one byte.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) {
            return std::unexpected(ParseError{"IPv4-out-of-range-part"});
        }
    }
    // The last part fills the bytes the others leave free. With n parts it must stay below
    // 2^(8*(5-n)): 2^32 for one part, 256 for four.
    const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
    if (numbers.back() >= limit) {
        return std::unexpected(ParseError{"IPv4-out-of-range-part"});
    }
    // Each earlier part lands in its byte from the top: "192.168.1" gives (192<<24) + (168<<16) +
    // 1.
    std::uint64_t ipv4 = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        ipv4 += numbers[i] << (8 * (3 - i));
    }
    return static_cast<std::uint32_t>(ipv4);
}

std::string serialize_ipv4(std::uint32_t address) {
    std::string out;
    // Most significant byte first, written as dotted decimal without leading zeros.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((address >> shift) & 0xFF);
        if (shift != 0) {
            out.push_back('.');
        }
    }
    return out;
}

}  // namespace kandrel::url
