#pragma once

#include <string_view>

#include "src/shell/build_error.hpp"
#include "support/fatal/source_location.hpp"
#include "support/fatal/system_error.hpp"

namespace kandrel::shell {

// Where the entry function starts the context thread, and where it builds the application.
inline constexpr fatal::SourceLocation context_thread_location{"src\\main", 19, 14};
inline constexpr fatal::SourceLocation build_location{"src\\main", 20, 10};

// A position in the shell's own sources, as its fatal reports show it: the path from the
// repository's "src" folder on ("src/shell/application.cpp").
[[nodiscard]] fatal::SourceLocation shell_location(
    fatal::SourceLocation where = fatal::SourceLocation::current());

// The failures of start-up. Each writes its fatal report and ends the process with exit code
// 101; none returns.

// The system refused the context thread: "unable to create thread with 8MiB stack: " and the
// error's record, on thread "main" at src\main:19:14.
[[noreturn]] void fail_context_thread_spawn(const fatal::SystemError& error);

// Waiting for a thread failed: "failed to join on thread: " and "<message> (os error <code>)".
[[noreturn]] void fail_thread_join(const fatal::SystemError& error,
                                   fatal::SourceLocation where = fatal::SourceLocation::current());

// The context task ended with a fatal error, already reported by that thread: writes
// "the generated Corvel `Context` panicked during creation" and a line end, then exits at once.
[[noreturn]] void fail_context_panicked();

// build_application failed: "Corvel baslatilamadi: " and the error's debug description, at
// src\main:20:10.
[[noreturn]] void fail_build(const BuildError& error);

// Preparing a configured window, or the setup hook, failed when the loop started:
// "Failed to setup app: " and the error's text.
[[noreturn]] void fail_app_setup(std::string_view error_text,
                                 fatal::SourceLocation where = fatal::SourceLocation::current());

}  // namespace kandrel::shell
