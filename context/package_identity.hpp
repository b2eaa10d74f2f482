#pragma once

#include <string>
#include <string_view>

#include "support/semver/version.hpp"

namespace kandrel::context {

// The program's identity. The three fixed texts refer to the program image in place.
struct PackageIdentity {
    std::string name{};
    semver::Version version{};
    std::string_view authors{};
    std::string_view description{};
    std::string_view package_name{};
};

}  // namespace kandrel::context
