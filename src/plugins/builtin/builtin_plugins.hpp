#pragma once

#include <memory>
#include <vector>

#include "src/shell/plugin.hpp"

namespace kandrel::builtin_plugins {

// The shell's own plugins, which the program hands to create_shell_builder: set up before the
// registered ones and dispatched to first, in this order: "path" (a page script only), "event"
// (its page script and the command "listen"), the window plugin "window" and the channel plugin
// "__CORVEL_CHANNEL__", which is the shell's PageBridge.
[[nodiscard]] std::vector<std::unique_ptr<shell::Plugin>> make_builtin_plugins();

}  // namespace kandrel::builtin_plugins
