/*
 * Reports the exception its caller is handling, unless it is a panic, and then ends the process
 * with the fatal exit code.
 */
#include "src/backends/win32/system/callback_guard.hpp"

#include <exception>

#include "support/fatal/exit_process.hpp"
#include "support/fatal/panic.hpp"
#include "support/fatal/panic_report.hpp"
#include "support/fatal/process_main.hpp"
#include "support/fatal/run_guarded.hpp"

namespace kandrel::win32 {

void end_after_callback_failure(fatal::SourceLocation where) noexcept {
    try {
        // Rethrows the exception in flight so that it can be sorted by type; this works only when
        // called inside a catch block.
        throw;
    } catch (const fatal::PanicUnwind&) {
        // Reported where it was raised.
    } catch (const std::exception& error) {
        fatal::write_panic_report(error.what(), where);
    } catch (...) {
        fatal::write_panic_report(fatal::unknown_exception_message, where);
    }
    fatal::exit_process(fatal::fatal_exit_code);
}

}  // namespace kandrel::win32
