#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <utility>

#include "support/fatal/panic.hpp"
#include "support/fatal/panic_report.hpp"
#include "support/fatal/source_location.hpp"

namespace kandrel::fatal {

// The message reported when an exception that is not a std::exception leaves a thread's entry.
inline constexpr std::string_view unknown_exception_message =
    "an exception of unknown type left the thread";

// Runs a thread's entry function and stops every unwinding there. Returns true when the function
// ended with a fatal error: a panic (already reported), or any other exception, which is reported
// here with its what() text at `where` (by default the caller's position). Returns false when the
// function returned normally.
template <std::invocable F>
[[nodiscard]] bool run_guarded(F&& fn, SourceLocation where = SourceLocation::current()) {
    try {
        std::invoke(std::forward<F>(fn));
        return false;
    } catch (const PanicUnwind&) {
        return true;
    } catch (const std::exception& error) {
        write_panic_report(error.what(), where);
        return true;
    } catch (...) {
        write_panic_report(unknown_exception_message, where);
        return true;
    }
}

}  // namespace kandrel::fatal
