#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/shell/app_handle.hpp"
#include "src/shell/plugin.hpp"

namespace kandrel::single_instance {

// Called on the event-loop thread of the running instance for every later start, with the
// arguments (program path first) and the working directory that start handed over.
using SecondInstanceCallback =
    std::function<void(const shell::AppHandle& app, std::vector<std::string> arguments,
                       std::string working_directory)>;

// The plugin "single-instance". Its set-up, while the application is built and before any
// window exists, makes this process the first instance (it keeps the mutex and a hand-over
// window that calls `callback`), or hands over to the running instance and ends the process with
// exit code 0 after the shell's pre-exit clean-up, or, when the running instance has no
// hand-over window, lets it run on its own; where the platform cannot run it beside the running
// instance, the process writes why in one line on standard error and ends with exit code 101. On
// the application's exit event the first instance releases the mutex and then destroys the
// hand-over window.
[[nodiscard]] std::unique_ptr<shell::Plugin> make_single_instance_plugin(
    SecondInstanceCallback callback);

}  // namespace kandrel::single_instance
