#pragma once

#include <string>
#include <vector>

#include "src/shell/app_handle.hpp"

namespace kandrel::app {

// The program's answer to a later start, on the event-loop thread: the window `main` comes back
// from the taskbar and gets the focus. A hidden window stays hidden; the handed-over arguments
// and working directory are not used. The requests are fire-and-forget.
void on_second_instance(const shell::AppHandle& app, std::vector<std::string> arguments,
                        std::string working_directory);

}  // namespace kandrel::app
