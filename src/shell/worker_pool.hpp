#pragma once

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
    struct Queue {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Task> tasks;
        bool stopped{false};
    };

    WorkerPool() = default;
    static void work(Queue& queue);

    std::unique_ptr<Queue> queue_;
    std::vector<JoinHandle<void>> threads_;
};

}  // namespace kandrel::shell
