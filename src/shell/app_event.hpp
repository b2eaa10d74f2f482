#pragma once

#include <optional>
#include <variant>

namespace kandrel::shell {

// The shell raised the exit request (the last window was destroyed, or someone asked to exit).
struct ExitRequested {
    std::optional<int> code;  // none for the shell's own request
};

// The event loop has ended; the application is about to end.
struct Exit {};

using AppEvent = std::variant<ExitRequested, Exit>;

}  // namespace kandrel::shell
