/*
 * Keeps the last non-empty line of a pipe read on a watch thread. read_some runs on that thread
 * each time the pipe is readable, splitting bytes into lines under the mutex, and end_line keeps a
 * finished line as last_ only if it is not empty. At the end of the stream the partial line is
 * closed, ended_ is set and waiters are woken, so last_line returns as soon as the stream ends or
 * after its bound, whichever comes first.
 */
#include "src/backends/linux/last_error_line.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>
#include <utility>

namespace kandrel::linux_platform {

platform::PlatformResult<std::unique_ptr<LastErrorLine>> LastErrorLine::start(UniqueFd read_end) {
    // The object exists before the watch because the callback holds a raw pointer to it; the
    // destructor stops the watch before any member goes.
    std::unique_ptr<LastErrorLine> errors{new LastErrorLine{std::move(read_end)}};
    auto watch = DescriptorWatch::start(errors->fd_.get(),
                                        [raw = errors.get()] { return raw->read_some(); });
    if (!watch) {
        return std::unexpected(std::move(watch.error()));
    }
    errors->watch_ = std::move(*watch);
    return errors;
}

LastErrorLine::~LastErrorLine() {
    if (watch_) {
        watch_->stop();
    }
}

std::string LastErrorLine::last_line(std::chrono::milliseconds bound) {
    std::unique_lock lock{mutex_};
    (void)ended_changed_.wait_for(lock, bound, [this] { return ended_; });
    return last_;
}

void LastErrorLine::end_line() {
    // A carriage return before the line end is part of the line end.
    if (!current_cut_ && !current_.empty() && current_.back() == '\r') {
        current_.pop_back();
    }
    if (!current_.empty()) {
        last_ = std::move(current_);
    }
    current_.clear();
    current_cut_ = false;
}

bool LastErrorLine::read_some() {
    std::array<char, 4096> chunk{};
    const ssize_t got = ::read(fd_.get(), chunk.data(), chunk.size());
    // Interruptions keep the watch going; any other read error is treated like the end of the
    // stream.
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        return true;
    }
    std::lock_guard lock{mutex_};
    if (got <= 0) {
        end_line();
        ended_ = true;
        ended_changed_.notify_all();
        return false;
    }
    for (const char c : std::string_view{chunk.data(), static_cast<std::size_t>(got)}) {
        if (c == '\n') {
            end_line();
        } else if (current_.size() < error_line_limit) {
            current_.push_back(c);
        } else {
            current_cut_ = true;
        }
    }
    return true;
}

}  // namespace kandrel::linux_platform
