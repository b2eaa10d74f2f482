#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kandrel::shell {

namespace detail {

template <class T>
struct OneShotState {
    std::mutex mutex;
    std::condition_variable ready;
    std::optional<T> value;
    bool closed{false};  // answered, or the sender went away unanswered
};

}  // namespace detail

// The sending end of a one-shot reply channel. Dropping it unanswered closes the channel, so a
// task that is destroyed without running wakes its waiter instead of leaving it blocked.
template <class T>
class OneShotSender {
  public:
    explicit OneShotSender(std::shared_ptr<detail::OneShotState<T>> state)
        : state_{std::move(state)} {}
    OneShotSender(OneShotSender&&) noexcept = default;
    OneShotSender& operator=(OneShotSender&& other) noexcept {
        if (this != &other) {
            close();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    OneShotSender(const OneShotSender&) = delete;
    OneShotSender& operator=(const OneShotSender&) = delete;
    ~OneShotSender() { close(); }

    // The first answer wins; later ones are dropped.
    void send(T value) {
        if (!state_) {
            return;
        }
        {
            std::lock_guard lock{state_->mutex};
            if (!state_->closed) {
                state_->value.emplace(std::move(value));
                state_->closed = true;
            }
        }
        state_->ready.notify_all();
        state_.reset();
    }

  private:
    void close() {
        if (!state_) {
            return;
        }
        {
            std::lock_guard lock{state_->mutex};
            state_->closed = true;
        }
        state_->ready.notify_all();
        state_.reset();
    }

    std::shared_ptr<detail::OneShotState<T>> state_;
};

// The receiving end: waits for the answer.
template <class T>
class OneShotReceiver {
  public:
    explicit OneShotReceiver(std::shared_ptr<detail::OneShotState<T>> state)
        : state_{std::move(state)} {}

    // The answer, or nothing when the channel closed unanswered.
    [[nodiscard]] std::optional<T> wait() {
        std::unique_lock lock{state_->mutex};
        state_->ready.wait(lock, [this] { return state_->closed; });
        return std::move(state_->value);
    }

  private:
    std::shared_ptr<detail::OneShotState<T>> state_;
};

template <class T>
[[nodiscard]] std::pair<OneShotSender<T>, OneShotReceiver<T>> make_one_shot() {
    auto state = std::make_shared<detail::OneShotState<T>>();
    return {OneShotSender<T>{state}, OneShotReceiver<T>{state}};
}

}  // namespace kandrel::shell
