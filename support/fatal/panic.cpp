/*
 * Reports the fatal error first, then throws PanicUnwind so that run_guarded stops the thread.
 */
#include "support/fatal/panic.hpp"

#include "support/fatal/panic_report.hpp"

namespace kandrel::fatal {

void panic(std::string_view message, SourceLocation where) {
    write_panic_report(message, where);
    throw PanicUnwind{};
}

}  // namespace kandrel::fatal
