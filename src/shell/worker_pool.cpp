#include "src/shell/worker_pool.hpp"

#include <algorithm>
#include <string>
#include <thread>

#include "support/fatal/exit_process.hpp"
#include "support/fatal/process_main.hpp"
#include "support/fatal/run_guarded.hpp"

namespace kandrel::shell {

std::size_t WorkerPool::default_threads() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4);
}

std::expected<WorkerPool, fatal::SystemError> WorkerPool::start(std::string_view name,
                                                                std::size_t threads) {
    WorkerPool pool;
    pool.queue_ = std::make_unique<Queue>();
    Queue& queue = *pool.queue_;
    for (std::size_t n = 1; n <= std::max<std::size_t>(threads, 1); ++n) {
        auto thread = spawn_named_thread(std::string{name} + " " + std::to_string(n), stack_size,
                                         [&queue] { work(queue); });
        if (!thread) {
            return std::unexpected(std::move(thread.error()));  // the pool joins what started
        }
        pool.threads_.push_back(std::move(*thread));
    }
    return pool;
}

WorkerPool::~WorkerPool() {
    shutdown();
}

bool WorkerPool::submit(Task task) {
    if (queue_) {
        std::lock_guard lock{queue_->mutex};
        if (!queue_->stopped) {
            queue_->tasks.push_back(std::move(task));
            queue_->wake.notify_one();
            return true;
        }
    }
    task = nullptr;  // outside the lock: its destructor may answer a call
    return false;
}

void WorkerPool::shutdown() {
    if (!queue_) {
        return;
    }
    std::deque<Task> dropped;
    {
        std::lock_guard lock{queue_->mutex};
        queue_->stopped = true;
        dropped.swap(queue_->tasks);
        queue_->wake.notify_all();
    }
    dropped.clear();
    for (JoinHandle<void>& thread : threads_) {
        (void)join_thread(std::move(thread));
    }
    threads_.clear();
    queue_.reset();
}

void WorkerPool::work(Queue& queue) {
    for (;;) {
        Task task;
        {
            std::unique_lock lock{queue.mutex};
            queue.wake.wait(lock, [&queue] { return queue.stopped || !queue.tasks.empty(); });
            if (queue.tasks.empty()) {
                return;  // stopped
            }
            task = std::move(queue.tasks.front());
            queue.tasks.pop_front();
        }
        if (fatal::run_guarded([&task] { task(); })) {
            fatal::exit_process(fatal::fatal_exit_code);
        }
    }
}

}  // namespace kandrel::shell
