#pragma once

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <utility>

#include "src/shell/window_error.hpp"

namespace kandrel::shell::detail {

// The outcome of a window query posted to the event loop, handed to its continuation exactly
// once: the answer where the query runs; "failed to send message to the webview" to the poster
// when the loop refuses the task; "failed to receive message from webview" when the loop takes
// the task and destroys it unrun (a window that is gone, a loop that closes).
//
// A refused task is destroyed inside post(), before the poster knows it was refused, so the
// poster and the task's destructor settle who reports an unrun task by exchanging `phase`.
template <class T>
struct QueryContinuationState {
    enum class Phase : unsigned char { posting, posted, dropped };

    explicit QueryContinuationState(std::move_only_function<void(WindowResult<T>)> then_in)
        : then{std::move(then_in)} {}

    std::atomic<Phase> phase{Phase::posting};
    std::move_only_function<void(WindowResult<T>)> then;
};

// The end that travels with the posted task.
template <class T>
class QueryAnswer {
  public:
    using State = QueryContinuationState<T>;

    explicit QueryAnswer(std::shared_ptr<State> state) : state_{std::move(state)} {}
    QueryAnswer(QueryAnswer&&) noexcept = default;
    QueryAnswer& operator=(QueryAnswer&&) = delete;
    QueryAnswer(const QueryAnswer&) = delete;
    QueryAnswer& operator=(const QueryAnswer&) = delete;
    ~QueryAnswer() {
        if (!state_) {
            return;
        }
        const std::shared_ptr<State> state = std::move(state_);
        if (state->phase.exchange(State::Phase::dropped, std::memory_order_acq_rel) ==
            State::Phase::posted) {
            state->then(std::unexpected(WindowError::receive_failed()));
        }
    }

    void send(WindowResult<T> answer) {
        const std::shared_ptr<State> state = std::move(state_);
        state->then(std::move(answer));
    }

  private:
    std::shared_ptr<State> state_;
};

// The poster's end: make the answer for the task, post it, then report how the post went.
template <class T>
class QueryPoster {
  public:
    using State = QueryContinuationState<T>;

    explicit QueryPoster(std::move_only_function<void(WindowResult<T>)> then)
        : state_{std::make_shared<State>(std::move(then))} {}

    [[nodiscard]] QueryAnswer<T> answer() const { return QueryAnswer<T>{state_}; }

    void posted(bool accepted) {
        if (!accepted) {
            state_->then(std::unexpected(WindowError::send_failed()));
            return;
        }
        if (state_->phase.exchange(State::Phase::posted, std::memory_order_acq_rel) ==
            State::Phase::dropped) {
            state_->then(std::unexpected(WindowError::receive_failed()));
        }
    }

  private:
    std::shared_ptr<State> state_;
};

}  // namespace kandrel::shell::detail
