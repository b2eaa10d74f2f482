#include "src/shell/worker_pool.hpp"

#include <algorithm>
#include <string>
#include <thread>

#include "src/shell/bounded_spin.hpp"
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
    queue.spin = std::thread::hardware_concurrency() > 1;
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
    if (!queue_) {
        task = nullptr;
        return false;
    }
    bool accepted = false;
    bool wake_one = false;
    {
        std::lock_guard lock{queue_->mutex};
        if (!queue_->stopped) {
            queue_->tasks.push_back({std::move(task), Clock::now()});
            queue_->queued.store(queue_->tasks.size(), std::memory_order_release);
            // A spinning worker finds the task without a wake-up.
            wake_one = queue_->tasks.size() > queue_->spinning;
            accepted = true;
        }
    }
    if (!accepted) {
        task = nullptr;  // outside the lock: its destructor may answer a call
        return false;
    }
    // Outside the lock, so that the woken worker does not wake into a held mutex.
    if (wake_one) {
        queue_->wake.notify_one();
    }
    return true;
}

void WorkerPool::shutdown() {
    if (!queue_) {
        return;
    }
    std::deque<Queued> dropped;
    {
        std::lock_guard lock{queue_->mutex};
        queue_->stopped = true;
        queue_->stopping.store(true, std::memory_order_release);
        dropped.swap(queue_->tasks);
        queue_->queued.store(0, std::memory_order_release);
        queue_->wake.notify_all();
    }
    dropped.clear();
    for (JoinHandle<void>& thread : threads_) {
        (void)join_thread(std::move(thread));
    }
    threads_.clear();
    queue_.reset();
}

WorkerPool::Task WorkerPool::next_task(Queue& queue, std::unique_lock<std::mutex>& lock,
                                       Pace& pace) {
    if (pace.in_burst && queue.spin && queue.tasks.empty() && !queue.stopped) {
        ++queue.spinning;
        lock.unlock();
        (void)spin_until(
            [&queue] {
                return queue.queued.load(std::memory_order_acquire) != 0 ||
                       queue.stopping.load(std::memory_order_acquire);
            },
            next_task_spin);
        lock.lock();
        --queue.spinning;
    }
    queue.wake.wait(lock, [&queue] { return queue.stopped || !queue.tasks.empty(); });
    if (queue.tasks.empty()) {
        return {};  // stopped
    }
    Queued next = std::move(queue.tasks.front());
    queue.tasks.pop_front();
    queue.queued.store(queue.tasks.size(), std::memory_order_release);
    // A spin would have found this task (or did): the next one may come as soon.
    pace.in_burst = next.submitted - pace.finished <= burst_gap;
    return std::move(next.task);
}

void WorkerPool::work(Queue& queue) {
    Pace pace;
    for (;;) {
        Task task;
        {
            std::unique_lock lock{queue.mutex};
            task = next_task(queue, lock, pace);
        }
        if (!task) {
            return;  // stopped
        }
        if (fatal::run_guarded([&task] { task(); })) {
            fatal::exit_process(fatal::fatal_exit_code);
        }
        task = nullptr;  // its captures go before the worker looks for the next one
        pace.finished = Clock::now();
    }
}

}  // namespace kandrel::shell
