#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "support/fatal/run_guarded.hpp"
#include "support/fatal/system_error.hpp"

namespace kandrel::shell {

// 8 MiB, the stack of the context thread.
inline constexpr std::size_t eight_mib_stack = std::size_t{8} * 1024 * 1024;

// A started system thread, joined at most once. Destroying it unjoined detaches the thread.
class ThreadHandle {
  public:
    ThreadHandle(ThreadHandle&& other) noexcept;
    ThreadHandle& operator=(ThreadHandle&& other) noexcept;
    ThreadHandle(const ThreadHandle&) = delete;
    ThreadHandle& operator=(const ThreadHandle&) = delete;
    ~ThreadHandle();

    // Waits without a time limit, then closes the handle.
    std::expected<void, fatal::SystemError> join();

  private:
    struct Native;
    explicit ThreadHandle(std::unique_ptr<Native> native);
    friend std::expected<ThreadHandle, fatal::SystemError> spawn_thread(
        std::string name, std::size_t stack_size, std::move_only_function<void()> body);

    std::unique_ptr<Native> native_;
};

// Starts `body` on a new thread with `stack_size` bytes of stack reserved (committed as it is
// used). The thread knows itself by `name` (in fatal reports) and the system knows it by that
// name too (Windows: its description where the system offers one; Linux: the name cut to 15
// bytes). `body` must not let an exception escape.
[[nodiscard]] std::expected<ThreadHandle, fatal::SystemError> spawn_thread(
    std::string name, std::size_t stack_size, std::move_only_function<void()> body);

// The task ended with a fatal error; its report is already on standard error.
struct TaskPanicked {};

// Why a join gave no result: the wait failed, or the task panicked.
using JoinError = std::variant<fatal::SystemError, TaskPanicked>;

namespace detail {

template <class T>
struct TaskResult {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Stored> value;
};

}  // namespace detail

// A thread that hands its task's result back when it is joined.
template <class T>
class JoinHandle {
  public:
    JoinHandle(ThreadHandle thread, std::shared_ptr<detail::TaskResult<T>> result)
        : thread_{std::move(thread)}, result_{std::move(result)} {}

  private:
    template <class U>
    friend std::expected<U, JoinError> join_thread(JoinHandle<U> handle);

    ThreadHandle thread_;
    std::shared_ptr<detail::TaskResult<T>> result_;
};

// Starts `task` on a named thread (see spawn_thread). A fatal error inside the task ends only
// that thread; join_thread reports it.
template <class F>
[[nodiscard]] auto spawn_named_thread(std::string name, std::size_t stack_size, F task)
    -> std::expected<JoinHandle<std::invoke_result_t<F&>>, fatal::SystemError> {
    using T = std::invoke_result_t<F&>;
    auto result = std::make_shared<detail::TaskResult<T>>();
    auto body = [result, task = std::move(task)]() mutable {
        (void)fatal::run_guarded([&] {
            if constexpr (std::is_void_v<T>) {
                task();
                result->value.emplace();
            } else {
                result->value.emplace(task());
            }
        });
    };
    auto thread = spawn_thread(std::move(name), stack_size, std::move(body));
    if (!thread) {
        return std::unexpected(std::move(thread.error()));
    }
    return JoinHandle<T>{std::move(*thread), std::move(result)};
}

// Waits for the thread without a time limit, closes its handle and takes the task's result.
template <class T>
[[nodiscard]] std::expected<T, JoinError> join_thread(JoinHandle<T> handle) {
    if (auto joined = handle.thread_.join(); !joined) {
        return std::unexpected(JoinError{std::move(joined.error())});
    }
    if (!handle.result_->value) {
        return std::unexpected(JoinError{TaskPanicked{}});
    }
    if constexpr (std::is_void_v<T>) {
        return {};
    } else {
        return std::move(*handle.result_->value);
    }
}

}  // namespace kandrel::shell
