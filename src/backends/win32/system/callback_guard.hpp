#pragma once
// The system calls our window procedures from its own frames (dispatch, modal loops, the move
// loop); no exception may travel through them.

#include <windows.h>

#include <concepts>
#include <string_view>

#include "support/fatal/source_location.hpp"

namespace kandrel::win32 {

// Ends the process with the fatal exit code, as a fatal error leaving the event loop would:
// a panic has already written its report; any other exception is reported here first.
[[noreturn]] void end_after_callback_failure(fatal::SourceLocation where) noexcept;

// Runs one window-procedure body. A fatal error inside it ends the process (exit code 101)
// right there, without the application's exit event, the same outcome as one carried out of
// the event loop.
template <std::invocable F>
LRESULT guard_callback(F&& body,
                       fatal::SourceLocation where = fatal::SourceLocation::current()) noexcept {
    try {
        return body();
    } catch (...) {
        end_after_callback_failure(where);
    }
}

}  // namespace kandrel::win32
