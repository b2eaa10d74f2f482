/*
 * Turns SIGTERM, SIGHUP and SIGINT into callbacks through a signalfd. block_termination_signals
 * must run first so that these signals stay pending for the descriptor instead of taking their
 * default action; TerminationSignalWatch::start then opens the descriptor and has a
 * DescriptorWatch call read_signals on it, which hands each signal number to on_signal.
 */
#include "src/backends/linux/termination_signals.hpp"

#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "src/backends/linux/system_error_text.hpp"

namespace kandrel::linux_platform {

sigset_t termination_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGINT);
    return set;
}

void block_termination_signals() {
    // Blocks only in the calling thread; threads created afterwards inherit the mask, so this
    // belongs before other threads start.
    const sigset_t set = termination_signal_set();
    (void)::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

platform::PlatformResult<std::unique_ptr<TerminationSignalWatch>> TerminationSignalWatch::start(
    std::function<void(int)> on_signal) {
    const sigset_t set = termination_signal_set();
    // SFD_NONBLOCK lets read_signals drain every pending signal and stop at EAGAIN instead of
    // blocking the thread.
    UniqueFd signals{::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK)};
    if (!signals) {
        return std::unexpected(platform::PlatformError{system_error_text("signalfd", errno)});
    }
    // Made on the heap before the watch starts, so the raw pointer captured below keeps a fixed
    // address; the destructor stops the watch before the object goes away.
    std::unique_ptr<TerminationSignalWatch> taker{
        new TerminationSignalWatch{std::move(signals), std::move(on_signal)}};
    auto watch = DescriptorWatch::start(taker->signals_.get(),
                                        [raw = taker.get()] { return raw->read_signals(); });
    if (!watch) {
        return std::unexpected(std::move(watch.error()));
    }
    taker->watch_ = std::move(*watch);
    return taker;
}

TerminationSignalWatch::TerminationSignalWatch(UniqueFd signals, std::function<void(int)> on_signal)
    : signals_{std::move(signals)}, on_signal_{std::move(on_signal)} {}

TerminationSignalWatch::~TerminationSignalWatch() {
    stop();
}

void TerminationSignalWatch::stop() {
    if (watch_) {
        watch_->stop();
    }
}

bool TerminationSignalWatch::read_signals() {
    for (;;) {
        signalfd_siginfo info{};
        const ssize_t got = ::read(signals_.get(), &info, sizeof info);
        // A successful read yields one whole signalfd_siginfo; a short read falls through to the
        // return below and ends the watch.
        if (got == static_cast<ssize_t>(sizeof info)) {
            on_signal_(static_cast<int>(info.ssi_signo));
            continue;
        }
        // Drained (EAGAIN) or interrupted: wait for the next one. Anything else ends the watch.
        return got < 0 && (errno == EAGAIN || errno == EINTR);
    }
}

}  // namespace kandrel::linux_platform
