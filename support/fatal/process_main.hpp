#pragma once

namespace kandrel::fatal {

// The exit code of every fatal error.
inline constexpr int fatal_exit_code = 101;

// The process start: names the calling thread "main" (for fatal-error reports and as the system's
// description of the thread), runs `main_fn` under run_guarded and returns 0 when it returns.
// After a fatal error it ends the process at once with exit code 101 (exit_process): other
// threads may still be running, so neither static destructors nor exit handlers run.
// Meant for the program's `main`: `return kandrel::fatal::run_process_main(&kandrel::main);`.
[[nodiscard]] int run_process_main(void (*main_fn)());

}  // namespace kandrel::fatal
