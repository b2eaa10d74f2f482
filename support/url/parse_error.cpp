/*
 * Builds a readable message from a parse error's reason. The name, which is the part of the reason
 * before any ':', is looked up in a fixed table of names and short explanations. A matching
 * explanation is appended in parentheses after the full reason.
 */
#include <string>
#include <string_view>

#include "support/url/url.hpp"

namespace kandrel::url {
namespace {

struct Explanation {
    std::string_view name;
    std::string_view text;
};

// Searched linearly by exact name; a name that is not listed gets no explanation.
constexpr Explanation kExplanations[] = {
    {"missing-scheme-non-relative-URL", "no scheme, and no base URL it could be relative to"},
    {"scheme-invalid", "not a valid scheme"},
    {"host-missing", "the URL needs a host and has none"},
    {"host-invalid-code-point", "the host contains a forbidden host code point"},
    {"hostname-with-port", "a hostname on its own cannot carry a port"},
    {"domain-invalid-code-point", "the domain contains a forbidden domain code point"},
    {"domain-to-ASCII", "the domain is not valid by UTS #46"},
    {"port-out-of-range", "the port is above 65535"},
    {"port-invalid", "the port is not a decimal number"},
    {"IPv4-too-many-parts", "an IPv4 address has more than four parts"},
    {"IPv4-non-numeric-part", "an IPv4 address part is not a number"},
    {"IPv4-out-of-range-part", "an IPv4 address part is too large"},
    {"IPv6-unclosed", "an IPv6 address lacks its closing ']'"},
    {"IPv6-invalid-compression", "an IPv6 address starts with a single ':'"},
    {"IPv6-too-many-groups", "an IPv6 address has more than eight 16-bit groups"},
    {"IPv6-multiple-compression", "an IPv6 address has more than one '::'"},
    {"IPv6-invalid-code-point", "an IPv6 address contains an unexpected code point"},
    {"IPv6-too-few-groups", "an IPv6 address has fewer than eight 16-bit groups and no '::'"},
    {"IPv4-in-IPv6-too-many-groups", "an IPv6 address with an IPv4 tail has too many groups"},
    {"IPv4-in-IPv6-invalid-code-point", "the IPv4 tail of an IPv6 address is malformed"},
    {"IPv4-in-IPv6-out-of-range-part", "a part of the IPv4 tail of an IPv6 address is above 255"},
    {"IPv4-in-IPv6-too-few-parts", "the IPv4 tail of an IPv6 address has fewer than four parts"},
};

}  // namespace

std::string ParseError::debug() const {
    // Text after the first ':' is left out of the lookup but kept in the message, so
    // "port-invalid: x" still finds "port-invalid".
    const std::string_view name = std::string_view(reason).substr(0, reason.find(':'));
    for (const Explanation& explanation : kExplanations) {
        if (explanation.name == name) {
            return "URL parse failure: " + reason + " (" + std::string(explanation.text) + ")";
        }
    }
    // An unknown name still produces a message, only without the explanation.
    return "URL parse failure: " + reason;
}

}  // namespace kandrel::url
