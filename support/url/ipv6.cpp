// IPv6 addresses: parsing with "::" compression and an embedded IPv4 tail, and the
// serialisation that compresses the first longest run of zero groups.
#include <optional>
#include <string>
#include <utility>

#include "support/url/code_points.hpp"
#include "support/url/url.hpp"

namespace kandrel::url {
namespace {

// Wraps a reason into the error value that every failing path of parse_ipv6 returns.
std::unexpected<ParseError> fail(const char* reason) {
    return std::unexpected(ParseError{reason});
}

}  // namespace

// Reads the bytes between the brackets: groups of up to four hex digits, at most one "::" whose
// group index is kept in `compress`, and an optional dotted IPv4 tail that fills two groups. After
// parsing, the groups that follow the compression point are shifted to the end.
std::expected<Ipv6Address, ParseError> parse_ipv6(std::string_view input) {
    Ipv6Address address{};
    std::size_t group_index = 0;
    std::optional<std::size_t> compress;
    std::size_t pointer = 0;
    // Yields the byte at the pointer, or -1 past the end, so every comparison with a character is
    // false at the end.
    const auto c = [&]() -> int {
        return pointer < input.size() ? static_cast<unsigned char>(input[pointer]) : -1;
    };
    const auto next_is = [&](char wanted) {
        return pointer + 1 < input.size() && input[pointer + 1] == wanted;
    };

    // A leading ':' must be part of "::"; the empty first group counts as group 0 and compression
    // starts at group 1.
    if (c() == ':') {
        if (!next_is(':')) {
            return fail("IPv6-invalid-compression");
        }
        pointer += 2;
        compress = ++group_index;
    }
    while (c() != -1) {
        // A ninth group can only be reached once eight are already filled.
        if (group_index == 8) {
            return fail("IPv6-too-many-groups");
        }
        if (c() == ':') {
            if (compress) {
                return fail("IPv6-multiple-compression");
            }
            // A ':' at the start of a group is the second colon of "::".
            ++pointer;
            compress = ++group_index;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        // At most four hex digits are taken; a fifth is left for the check below, which rejects
        // it.
        while (length < 4 && detail::is_ascii_hex_digit(c())) {
            value = value * 0x10 + static_cast<unsigned>(detail::hex_value(c()));
            ++pointer;
            ++length;
        }
        // A '.' after digits means those digits began an IPv4 tail, so the pointer goes back to
        // read them again as decimal.
        if (c() == '.') {
            if (length == 0) {
                return fail("IPv4-in-IPv6-invalid-code-point");
            }
            pointer -= length;
            // The tail needs two groups, so it can begin at group 6 at the latest.
            if (group_index > 6) {
                return fail("IPv4-in-IPv6-too-many-groups");
            }
            int numbers_seen = 0;
            while (c() != -1) {
                std::optional<unsigned> ipv4_part;
                if (numbers_seen > 0) {
                    if (c() == '.' && numbers_seen < 4) {
                        ++pointer;
                    } else {
                        return fail("IPv4-in-IPv6-invalid-code-point");
                    }
                }
                if (!detail::is_ascii_digit(c())) {
                    return fail("IPv4-in-IPv6-invalid-code-point");
                }
                while (detail::is_ascii_digit(c())) {
                    const auto number = static_cast<unsigned>(c() - '0');
                    // A number that starts with 0 may not have more digits, so "01" is rejected.
                    if (!ipv4_part) {
                        ipv4_part = number;
                    } else if (*ipv4_part == 0) {
                        return fail("IPv4-in-IPv6-invalid-code-point");
                    } else {
                        ipv4_part = *ipv4_part * 10 + number;
                    }
                    if (*ipv4_part > 255) {
                        return fail("IPv4-in-IPv6-out-of-range-part");
                    }
                    ++pointer;
                }
                address[group_index] =
                    static_cast<std::uint16_t>(address[group_index] * 0x100 + *ipv4_part);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) {
                    ++group_index;
                }
            }
            if (numbers_seen != 4) {
                return fail("IPv4-in-IPv6-too-few-parts");
            }
            // The tail ends the address; the groups it filled are already counted.
            break;
        }
        // A ':' after a group needs something after it, so a single trailing colon fails.
        if (c() == ':') {
            ++pointer;
            if (c() == -1) {
                return fail("IPv6-invalid-code-point");
            }
        } else if (c() != -1) {
            return fail("IPv6-invalid-code-point");
        }
        address[group_index] = static_cast<std::uint16_t>(value);
        ++group_index;
    }
    // Groups after the compression point move to the end, from the last one backwards, leaving
    // zeros in between. For "::1", compress is 1 and one group moves: address[1] swaps with
    // address[7], giving 0,0,0,0,0,0,0,1.
    if (compress) {
        std::size_t swaps = group_index - *compress;
        group_index = 7;
        while (group_index != 0 && swaps > 0) {
            std::swap(address[group_index], address[*compress + swaps - 1]);
            --group_index;
            --swaps;
        }
    } else if (group_index != 8) {
        return fail("IPv6-too-few-groups");
    }
    return address;
}

// Writes the groups in lower-case hex without leading zeros, and compresses at most one run.
std::string serialize_ipv6(const Ipv6Address& address) {
    // The first longest run of two or more zero groups is compressed.
    std::optional<std::size_t> compress;
    // Starting at 1 means a lone zero group is never compressed, and the strict comparison below
    // keeps the first of two equally long runs.
    std::size_t best = 1;
    for (std::size_t i = 0; i < 8;) {
        if (address[i] != 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < 8 && address[end] == 0) {
            ++end;
        }
        if (end - i > best) {
            best = end - i;
            compress = i;
        }
        i = end;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    bool ignore0 = false;
    for (std::size_t i = 0; i < 8; ++i) {
        // Skips the rest of the compressed run; the next non-zero group ends it.
        if (ignore0 && address[i] == 0) {
            continue;
        }
        ignore0 = false;
        if (compress == i) {
            // The previous group has already written its ':', so one more is enough, except at the
            // very start.
            out += i == 0 ? "::" : ":";
            ignore0 = true;
            continue;
        }
        const unsigned group = address[i];
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned digit = (group >> shift) & 0xF;
            // shift == 0 writes the last digit even for a zero group, so that group prints as "0".
            if (digit != 0 || started || shift == 0) {
                out.push_back(kHex[digit]);
                started = true;
            }
        }
        // No colon follows the last group; a run compressed through to the end leaves the text
        // ending in "::".
        if (i != 7) {
            out.push_back(':');
        }
    }
    return out;
}

}  // namespace kandrel::url
