#pragma once
// A Semantic Versioning 2.0.0 version and its precedence.

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace kandrel::semver {

struct Version {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre;    // pre-release identifiers, without the "-" and the dots
    std::vector<std::string> build;  // build-metadata identifiers, without the "+" and the dots

    // Equality compares every part, build metadata included.
    bool operator==(const Version&) const = default;
};

// SemVer precedence: numbers, then a version without pre-release above one with it, then the
// pre-release identifiers one by one (numeric ones by value and below alphanumeric ones, which
// compare by ASCII order; a shorter list that is a prefix of a longer one is lower). Build
// metadata plays no part, so versions that differ only in it are equivalent but not equal.
std::weak_ordering operator<=>(const Version& a, const Version& b);

// The canonical text: "1.2.3", "1.2.3-rc.1", "1.2.3-rc.1+build.5".
std::string to_string(const Version& version);

}  // namespace kandrel::semver
