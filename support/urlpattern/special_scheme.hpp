#pragma once

#include "support/urlpattern/component.hpp"

namespace kandrel::urlpattern {

// True when the compiled protocol component matches one of the special schemes.
bool protocol_component_matches_special_scheme(const Component& protocol);

}  // namespace kandrel::urlpattern
