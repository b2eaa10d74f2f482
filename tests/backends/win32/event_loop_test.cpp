// The event loop: tasks from any thread in order, the two ways to end, closing, and tasks served
// inside another message loop of the thread.

#include "src/backends/win32/system/event_loop.hpp"

#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/backends/win32/check.hpp"
#include "tests/backends/win32/test_support.hpp"

namespace {

using kandrel::win32::EventLoop;
using kandrel::win32::testing::check;
using kandrel::win32::testing::check_equal;

// A loop that cannot be created is a failed check and gives null, which each test takes as a
// reason to stop.
std::unique_ptr<EventLoop> make_loop() {
    auto loop = EventLoop::create();
    check(loop.has_value(), "the loop is created");
    return loop ? std::move(*loop) : nullptr;
}

// Sets its flag when destroyed, to tell a task dropped unrun.
struct DropFlag {
    // A move leaves the source's shared pointer empty, so only the last owner marks the flag when
    // it is destroyed.
    std::shared_ptr<bool> dropped = std::make_shared<bool>(false);
    DropFlag() = default;
    DropFlag(DropFlag&&) = default;
    DropFlag& operator=(DropFlag&&) = default;
    ~DropFlag() {
        if (dropped) {
            *dropped = true;
        }
    }
};

// One thread posts 200 numbered tasks and then a task that quits; the loop thread records each
// number.
KANDREL_TEST(event_loop_runs_tasks_from_other_threads_in_order) {
    auto loop = make_loop();
    if (!loop) {
        return;
    }
    std::vector<int> seen;
    // Stays true only if every task found itself on the loop thread.
    bool on_loop_thread = true;
    bool started_first = false;
    std::thread poster{[&] {
        check(!loop->is_loop_thread(), "a poster is not the loop thread");
        for (int i = 0; i < 200; ++i) {
            loop->post([&, i] {
                on_loop_thread = on_loop_thread && loop->is_loop_thread();
                seen.push_back(i);
            });
        }
        loop->post([&] { loop->quit(); });
    }};
    // The callback given to run sees an empty seen only if it runs before the first task. run
    // returns after the quit task.
    loop->run([&] { started_first = seen.empty(); });
    poster.join();
    check(started_first, "`started` runs before any task");
    check(on_loop_thread, "tasks run on the loop thread");
    check_equal(seen.size(), std::size_t{200}, "every task ran");
    bool ordered = true;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        ordered = ordered && seen[i] == static_cast<int>(i);
    }
    check(ordered, "tasks run in the order posted");
    // Once run has returned, post refuses new work.
    check(!loop->post([] {}), "the ended loop takes no more tasks");
}

KANDREL_TEST(event_loop_ends_on_the_system_quit_message) {
    auto loop = make_loop();
    if (!loop) {
        return;
    }
    // A quit message posted through the system also ends run and closes the loop.
    loop->run([] { PostQuitMessage(0); });
    check(!loop->post([] {}), "run() returned and the loop is closed after the quit message");
}

KANDREL_TEST(event_loop_quit_stops_before_the_next_task_and_close_drops_it) {
    auto loop = make_loop();
    if (!loop) {
        return;
    }
    DropFlag flag;
    const std::shared_ptr<bool> dropped = flag.dropped;
    bool second_ran = false;
    loop->post([&] { loop->quit(); });
    // The second task owns the flag, so destroying the task marks the flag even though the task
    // never runs.
    loop->post([&second_ran, flag = std::move(flag)] { second_ran = true; });
    loop->run({});
    check(!second_ran, "the task after quit() did not run");
    check(*dropped, "the loop's end destroyed the queued task");

    DropFlag refused;
    const std::shared_ptr<bool> refused_dropped = refused.dropped;
    // A refused task is destroyed at once, so its captured state is released.
    check(!loop->post([refused = std::move(refused)] {}), "post fails once closed");
    check(*refused_dropped, "a refused task is destroyed");
}

// An exception from a task, or from the callback given to run, propagates out of run. The second
// case uses a fresh loop.
KANDREL_TEST(event_loop_lets_a_failing_task_leave_run) {
    auto loop = make_loop();
    if (!loop) {
        return;
    }
    loop->post([] { throw std::runtime_error{"task failed"}; });
    std::string caught;
    try {
        loop->run({});
    } catch (const std::runtime_error& error) {
        caught = error.what();
    }
    check_equal(caught, std::string{"task failed"}, "the task's exception left run()");

    auto other = make_loop();
    if (!other) {
        return;
    }
    caught.clear();
    try {
        other->run([] { throw std::runtime_error{"started failed"}; });
    } catch (const std::runtime_error& error) {
        caught = error.what();
    }
    check_equal(caught, std::string{"started failed"}, "the exception of `started` left run()");
}

// Tasks posted while another message loop of the thread runs are served inside that loop. An
// exception from such a task comes out of run after the outer loop regains control.
KANDREL_TEST(event_loop_serves_tasks_inside_another_message_loop) {
    auto loop = make_loop();
    if (!loop) {
        return;
    }
    bool inner_served = false;
    std::string caught;
    try {
        loop->run([&] {
            // A modal loop of the thread, as a dialog or the move loop runs one.
            loop->post([&] { inner_served = true; });
            kandrel::win32::testing::pump_until([&] { return inner_served; });
            // A task failing in there must not unwind through the system's frames: run() carries
            // it on once the outer loop has control again.
            loop->post([] { throw std::logic_error{"inner"}; });
            // This pump runs for the full 200 ms, so the failing task is served inside it.
            kandrel::win32::testing::pump_until([] { return false; },
                                                std::chrono::milliseconds{200});
            loop->post([] {});
        });
    } catch (const std::logic_error& error) {
        caught = error.what();
    }
    check(inner_served, "a task ran inside the inner loop");
    check_equal(caught, std::string{"inner"}, "the inner task's failure left run()");
}

}  // namespace
