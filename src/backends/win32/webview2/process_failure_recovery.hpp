#pragma once
// What the web view does when one of the runtime's processes ends: a lost page is reloaded, a
// lost browser process is replaced by a new web view in the same window, and a runtime that
// keeps failing ends the run, so that the user is never left with a dead window that holds the
// single-instance lock.

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

#include "src/backends/win32/webview2/webview2_interfaces.hpp"

namespace kandrel::win32::webview2 {

enum class Recovery {
    none,      // the runtime recovers by itself
    reload,    // the page is gone: load it again
    recreate,  // the web view is closed: make it again
    end_run,   // the runtime cannot be kept going: the run ends
};

// Threading: one thread (the event loop's).
class ProcessFailureRecovery {
  public:
    using Clock = std::chrono::steady_clock;

    // Failures are counted over the last minute.
    static constexpr Clock::duration period = std::chrono::minutes{1};
    // Reloads within the period before a failing page counts as a failing browser process.
    static constexpr std::size_t reloads_per_period = 3;

    // The answer to a failure of `kind` at `now`, which is counted. The main frame's renderer
    // ended or unresponsive: a reload, unless the page was reloaded reloads_per_period times
    // within the period; then, and when the browser process ended, a new web view, unless one
    // was made within the period, then the end of the run.
    [[nodiscard]] Recovery answer(ProcessFailedKind kind, Clock::time_point now);

  private:
    [[nodiscard]] Recovery replace_web_view(Clock::time_point now);

    std::deque<Clock::time_point> reloads_;
    std::optional<Clock::time_point> recreated_;
};

}  // namespace kandrel::win32::webview2
