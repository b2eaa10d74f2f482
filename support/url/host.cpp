// The host parser: IPv6 in brackets, opaque hosts of non-special URLs, and domains (percent-
// decoded, then domain to ASCII, then IPv4 when the last label is a number).
#include <algorithm>

#include "support/url/code_points.hpp"
#include "support/url/percent_encoding.hpp"
#include "support/url/url.hpp"
#include "support/url/utf8.hpp"

namespace kandrel::url {
namespace {

std::expected<std::string, ParseError> parse_opaque_host(std::string_view input) {
    for (const char c : input) {
        if (detail::is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
            return std::unexpected(ParseError{"host-invalid-code-point"});
        }
    }
    std::string out;
    detail::append_percent_encoded(out, detail::utf8_sanitize(input), EncodeSet::C0Control);
    return out;
}

}  // namespace

std::expected<std::string, ParseError> parse_host(std::string_view input, bool is_opaque) {
    if (!input.empty() && input.front() == '[') {
        if (input.size() < 2 || input.back() != ']') {
            return std::unexpected(ParseError{"IPv6-unclosed"});
        }
        auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address) {
            return std::unexpected(address.error());
        }
        std::string out(1, '[');
        out += serialize_ipv6(*address);
        out.push_back(']');
        return out;
    }
    if (is_opaque) {
        return parse_opaque_host(input);
    }
    if (input.empty()) {
        return std::unexpected(ParseError{"host-missing"});
    }
    // ASCII without '%' is its own percent-decoding and its own UTF-8 sanitising: skip both
    // copies for the common host.
    const bool plain = std::ranges::all_of(
        input, [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '%'; });
    auto ascii_domain = plain
                            ? domain_to_ascii(input, false)
                            : domain_to_ascii(detail::utf8_sanitize(percent_decode(input)), false);
    if (!ascii_domain) {
        return ascii_domain;
    }
    if (ends_in_a_number(*ascii_domain)) {
        const auto ipv4 = parse_ipv4(*ascii_domain);
        if (!ipv4) {
            return std::unexpected(ipv4.error());
        }
        return serialize_ipv4(*ipv4);
    }
    return ascii_domain;
}

}  // namespace kandrel::url
