#pragma once

#include <memory>
#include <vector>

#include "src/shell/plugin.hpp"

namespace kandrel::shell {

// The shell's own plugins, set up before the registered ones and dispatched to first. The
// window plugin and the channel plugin of the page-call bridge belong here; until they exist
// the list is empty.
[[nodiscard]] std::vector<std::unique_ptr<Plugin>> make_builtin_plugins();

}  // namespace kandrel::shell
