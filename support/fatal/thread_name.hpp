#pragma once

#include <string_view>

namespace kandrel::fatal {

// The name that fatal-error reports show for a thread without one.
inline constexpr std::string_view unnamed_thread_name = "<unnamed>";

// Records the calling thread's name for its fatal-error reports. The process start sets "main";
// the named-thread facility sets the name of each thread it starts, in full.
void set_current_thread_name(std::string_view name);

// The calling thread's recorded name, or "<unnamed>" when none was set. The view stays valid
// until the thread sets another name or ends.
[[nodiscard]] std::string_view current_thread_name() noexcept;

// Gives the name to the system as the calling thread's description, for debuggers and process
// viewers; best effort, nothing is reported. Windows: SetThreadDescription where the system has it.
// Linux: the thread name, cut to the 15 bytes the system keeps; nothing on the process's main
// thread, whose name is the process's command name.
void describe_current_thread(std::string_view name) noexcept;

}  // namespace kandrel::fatal
