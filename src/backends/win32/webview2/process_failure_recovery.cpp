/*
 * Keeps two records, the reload times within the last period in a deque and the time of the last
 * web-view replacement, and turns each failure into a Recovery from them.
 */
#include "src/backends/win32/webview2/process_failure_recovery.hpp"

namespace kandrel::win32::webview2 {

Recovery ProcessFailureRecovery::answer(ProcessFailedKind kind, Clock::time_point now) {
    switch (kind) {
        case ProcessFailedKind::render_process_exited:
        case ProcessFailedKind::render_process_unresponsive:
            // Times a full period old drop off the front. With reloads at 0, 10 and 20 s, a
            // failure at 30 s finds three and replaces the web view, while one at 61 s finds two
            // and reloads.
            while (!reloads_.empty() && now - reloads_.front() >= period) {
                reloads_.pop_front();
            }
            if (reloads_.size() < reloads_per_period) {
                reloads_.push_back(now);
                return Recovery::reload;
            }
            return replace_web_view(now);
        case ProcessFailedKind::browser_process_exited:
            return replace_web_view(now);
    }
    return Recovery::none;
}

Recovery ProcessFailureRecovery::replace_web_view(Clock::time_point now) {
    if (recreated_ && now - *recreated_ < period) {
        return Recovery::end_run;
    }
    recreated_ = now;
    return Recovery::recreate;
}

}  // namespace kandrel::win32::webview2
