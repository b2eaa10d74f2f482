#pragma once

#include <string_view>

namespace kandrel::context {

// The page API scripts are filled in later; until then each is a stand-in that defines nothing.
inline constexpr std::string_view page_api_script = "/* page API */";
inline constexpr std::string_view window_state_api_script = "/* window-state page API */";

}  // namespace kandrel::context
