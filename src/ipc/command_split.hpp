#pragma once
// The parts of a command string.

#include <string_view>

namespace kandrel::ipc {

struct CommandParts {
    bool is_plugin = false;         // the command string begins with "plugin:"
    std::string_view plugin_name;   // before the first "|", or all of the rest without one
    std::string_view command_name;  // after the first "|" up to the next "|"; for an
                                    // application command, the whole command string
};

// Views into `cmd`: "plugin:window|minimize" is {true, "window", "minimize"}; "plugin:window"
// {true, "window", ""}; "plugin:window|close|x" {true, "window", "close"}; "greet"
// {false, "", "greet"}.
[[nodiscard]] CommandParts split_command(std::string_view cmd) noexcept;

}  // namespace kandrel::ipc
