#include "src/shell/startup_failures.hpp"

#include <string>

#include "support/fatal/exit_process.hpp"
#include "support/fatal/panic.hpp"
#include "support/fatal/process_main.hpp"
#include "support/fatal/standard_error.hpp"

namespace kandrel::shell {

fatal::SourceLocation shell_location(fatal::SourceLocation where) {
    std::string_view file = where.file;
    // The path from the repository's source folder on; the build's own folders say nothing.
    for (std::string_view marker : {"/src/", "\\src\\"}) {
        if (const auto found = file.rfind(marker); found != std::string_view::npos) {
            file.remove_prefix(found + 1);
            break;
        }
    }
    return {file, where.line, where.column};
}

void fail_context_thread_spawn(const fatal::SystemError& error) {
    fatal::panic("unable to create thread with 8MiB stack: " + error.debug(),
                 context_thread_location);
}

void fail_thread_join(const fatal::SystemError& error, fatal::SourceLocation where) {
    fatal::panic("failed to join on thread: " + error.display(), shell_location(where));
}

void fail_context_panicked() {
    fatal::write_standard_error("the generated Corvel `Context` panicked during creation\n");
    fatal::exit_process(fatal::fatal_exit_code);
}

void fail_build(const BuildError& error) {
    fatal::panic("Corvel baslatilamadi: " + error.debug(), build_location);
}

void fail_app_setup(std::string_view error_text, fatal::SourceLocation where) {
    fatal::panic("Failed to setup app: " + std::string{error_text}, shell_location(where));
}

}  // namespace kandrel::shell
