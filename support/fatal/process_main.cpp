/*
 * Starts the program's main thread under the fatal-error guard, and turns any fatal error into an
 * immediate exit with code 101.
 */
#include "support/fatal/process_main.hpp"

#include "support/fatal/exit_process.hpp"
#include "support/fatal/run_guarded.hpp"
#include "support/fatal/thread_name.hpp"

namespace kandrel::fatal {

int run_process_main(void (*main_fn)()) {
    constexpr std::string_view main_thread_name = "main";
    set_current_thread_name(main_thread_name);
    describe_current_thread(main_thread_name);
    const bool panicked = run_guarded([main_fn] {
        // Checked inside the guard, so a null entry is reported like any other panic and also ends
        // with code 101.
        if (main_fn == nullptr) {
            panic("the process was started without an entry function", SourceLocation::current());
        }
        main_fn();
    });
    if (panicked) {
        exit_process(fatal_exit_code);
    }
    return 0;
}

}  // namespace kandrel::fatal
