#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <expected>
#include <functional>
#include <mutex>
#include <vector>

#include "src/shell/named_thread.hpp"
#include "support/fatal/system_error.hpp"

namespace kandrel::shell {

// A small pool of named threads that runs page commands as tasks, in the order submitted
// (several at once when there are several threads).
//
// A fatal error inside a task ends the process with exit code 101, as anywhere else.
class WorkerPool {
  public:
    using Task = std::move_only_function<void()>;

    static constexpr std::size_t stack_size = std::size_t{2} * 1024 * 1024;
    // How long a worker that has just finished a task looks for the next before it sleeps, when
    // tasks come in a burst: about what one sleep and wake-up of a thread costs, so that a spin
    // that finds nothing costs no more than the sleep it tried to spare.
    static constexpr std::chrono::nanoseconds next_task_spin = std::chrono::microseconds{8};
    // Tasks count as a burst while each comes within this time of the worker's previous task
    // ending; tasks far apart find the workers asleep and cost no spin.
    static constexpr std::chrono::nanoseconds burst_gap = std::chrono::microseconds{100};

    // Starts `threads` threads (at least one), named "<name> <n>".
    [[nodiscard]] static std::expected<WorkerPool, fatal::SystemError> start(std::string_view name,
                                                                             std::size_t threads);
    // The thread count the shell uses: the processor count, between 2 and 4.
    [[nodiscard]] static std::size_t default_threads();

    WorkerPool(WorkerPool&&) noexcept = default;
    WorkerPool& operator=(WorkerPool&& other) noexcept;
    ~WorkerPool();

    // Any thread. False once the pool is shut down; the task is then destroyed unrun.
    bool submit(Task task);
    // Any thread but a worker's. Stops taking tasks, destroys the queued ones unrun, waits for
    // the running ones and joins the threads.
    void shutdown();

  private:
    using Clock = std::chrono::steady_clock;

    struct Queued {
        Task task;
        Clock::time_point submitted;
    };

    struct Queue {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Queued> tasks;
        bool stopped{false};
        // Workers looking for a task without sleeping; a task they will find wakes nobody.
        std::size_t spinning{0};
        // Read without the lock by the spinning workers; written under it.
        std::atomic<std::size_t> queued{0};
        std::atomic<bool> stopping{false};
        bool spin{true};  // false on a single processor, where a spin only delays the poster
    };

    // What a worker knows of its last task: when it ended, and whether the next may be near.
    struct Pace {
        Clock::time_point finished{};
        bool in_burst{false};
    };

    WorkerPool() = default;
    static void work(Queue& queue);
    // Locked: the next task, after a bounded spin when in a burst; empty once stopped.
    static Task next_task(Queue& queue, std::unique_lock<std::mutex>& lock, Pace& pace);

    std::unique_ptr<Queue> queue_;
    std::vector<JoinHandle<void>> threads_;
};

}  // namespace kandrel::shell
