#pragma once
// SIGTERM, SIGHUP and SIGINT (a log-off or a service manager, a closed terminal, Ctrl+C) end the
// run as a log-off does on Windows: the event loop takes them (LinuxEventLoop::
// take_termination_signals) rather than letting them kill the process. They are blocked in
// every thread, so that none of them ends the process or interrupts a thread at work, and read
// from a signal descriptor, so that no work is done in a signal handler.

#include <signal.h>

#include <functional>
#include <memory>

#include "src/backends/linux/descriptor_watch.hpp"
#include "src/backends/linux/unique_fd.hpp"
#include "src/platform/platform_error.hpp"

namespace kandrel::linux_platform {

// The three signals.
[[nodiscard]] sigset_t termination_signal_set();

// The calling thread takes none of the three from now on, and neither does any thread it starts
// later (they inherit the mask): call it before the process starts its first thread. A signal
// that comes meanwhile waits for a TerminationSignalWatch.
void block_termination_signals();

// Reads the blocked termination signals on a thread of its own and reports each one, by its
// number, to `on_signal` on that thread.
class TerminationSignalWatch {
  public:
    [[nodiscard]] static platform::PlatformResult<std::unique_ptr<TerminationSignalWatch>> start(
        std::function<void(int signal)> on_signal);
    TerminationSignalWatch(const TerminationSignalWatch&) = delete;
    TerminationSignalWatch& operator=(const TerminationSignalWatch&) = delete;
    ~TerminationSignalWatch();  // stop()

    // Any thread but the watch's own: no signal is reported afterwards; those that come stay
    // blocked and pending.
    void stop();

  private:
    TerminationSignalWatch(UniqueFd signals, std::function<void(int)> on_signal);
    bool read_signals();

    UniqueFd signals_;
    std::function<void(int)> on_signal_;
    std::unique_ptr<DescriptorWatch> watch_;
};

}  // namespace kandrel::linux_platform
