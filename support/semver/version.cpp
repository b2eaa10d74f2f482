/*
 * Orders versions by SemVer precedence and writes them as text. The comparison goes through major,
 * minor and patch, then the rule for having or lacking a pre-release, then each pre-release
 * identifier in turn. Each identifier pair goes to compare_identifier, which passes pairs of digit
 * strings to compare_numeric, so numbers of any length compare without overflow. Formatting joins
 * the three numbers with dots, then appends the pre-release list and then the build list through
 * append_identifiers, each list led by its own sign.
 */
#include "support/semver/version.hpp"

#include <algorithm>
#include <string_view>

namespace kandrel::semver {
namespace {

bool is_numeric(std::string_view identifier) {
    return !identifier.empty() && std::all_of(identifier.begin(), identifier.end(),
                                              [](char c) { return c >= '0' && c <= '9'; });
}

// Numeric identifiers have no upper bound, so they compare as digit strings.
std::strong_ordering compare_numeric(std::string_view a, std::string_view b) {
    // Drops leading zeros so that length can decide first; an all-zero string strips to empty, so
    // "0" and "00" compare equal.
    const auto strip = [](std::string_view digits) {
        const std::size_t first = digits.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view{} : digits.substr(first);
    };
    a = strip(a);
    b = strip(b);
    // After stripping, more digits means a larger value: "007" against "12" becomes "7" against
    // "12", sizes 1 and 2, so less.
    if (a.size() != b.size()) {
        return a.size() <=> b.size();
    }
    return a.compare(b) <=> 0;
}

std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
    const bool a_numeric = is_numeric(a);
    const bool b_numeric = is_numeric(b);
    if (a_numeric && b_numeric) {
        return compare_numeric(a, b);
    }
    // When only one side is numeric, that side is lower, so "2" sorts before "alpha".
    if (a_numeric != b_numeric) {
        return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return a.compare(b) <=> 0;
}

void append_identifiers(std::string& out, char lead, const std::vector<std::string>& identifiers) {
    for (std::size_t i = 0; i < identifiers.size(); ++i) {
        // The first identifier takes the lead sign and later ones take a dot; an empty list
        // appends nothing.
        out.push_back(i == 0 ? lead : '.');
        out += identifiers[i];
    }
}

}  // namespace

std::weak_ordering operator<=>(const Version& a, const Version& b) {
    if (const auto c = a.major <=> b.major; c != 0) {
        return c;
    }
    if (const auto c = a.minor <=> b.minor; c != 0) {
        return c;
    }
    if (const auto c = a.patch <=> b.patch; c != 0) {
        return c;
    }
    // This decides only when exactly one side has pre-release identifiers; when both lack them,
    // the loop below does nothing and equal sizes give equivalent.
    if (a.pre.empty() != b.pre.empty()) {
        return a.pre.empty() ? std::weak_ordering::greater : std::weak_ordering::less;
    }
    const std::size_t common = std::min(a.pre.size(), b.pre.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (const auto c = compare_identifier(a.pre[i], b.pre[i]); c != 0) {
            return c;
        }
    }
    // When all shared identifiers are equal, the longer list is higher, so 1.0.0-rc is below
    // 1.0.0-rc.1.
    return a.pre.size() <=> b.pre.size();
}

std::string to_string(const Version& version) {
    std::string out = std::to_string(version.major) + '.' + std::to_string(version.minor) + '.' +
                      std::to_string(version.patch);
    append_identifiers(out, '-', version.pre);
    append_identifiers(out, '+', version.build);
    return out;
}

}  // namespace kandrel::semver
