#include "src/backends/win32/system/event_loop.hpp"

#include <utility>

#include "src/backends/win32/system/handle_values.hpp"
#include "src/backends/win32/system/win32_error.hpp"
#include "src/backends/win32/system/window_owner.hpp"

namespace kandrel::win32 {

namespace {

constexpr const wchar_t* loop_class_name = L"Kandrel.EventLoop";
constexpr const wchar_t* wake_message_name = L"Kandrel.EventLoop.RunTasks";

}  // namespace

platform::PlatformResult<std::unique_ptr<EventLoop>> EventLoop::create() {
    const UINT wake = RegisterWindowMessageW(wake_message_name);
    if (wake == 0) {
        return std::unexpected(last_error());
    }
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &EventLoop::procedure;
    window_class.hInstance = this_module();
    window_class.lpszClassName = loop_class_name;
    // A second loop of the process finds the class registered already.
    if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return std::unexpected(last_error());
    }
    std::unique_ptr<EventLoop> loop{new EventLoop{GetCurrentThreadId(), wake}};
    HWND window = CreateWindowExW(0, loop_class_name, L"", 0, 0, 0, 0, 0, message_only_parent(),
                                  nullptr, this_module(), loop.get());
    if (window == nullptr) {
        return std::unexpected(last_error());
    }
    loop->window_ = window;
    return loop;
}

EventLoop::EventLoop(DWORD thread_id, UINT wake_message)
    : thread_id_{thread_id}, wake_message_{wake_message} {}

EventLoop::~EventLoop() {
    close();
    if (window_ != nullptr) {
        // Off the loop thread DestroyWindow fails; the window then must not reach us any more.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

LRESULT CALLBACK EventLoop::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* loop = window_owner<EventLoop>(window, message, lparam);
    if (loop != nullptr && message == loop->wake_message_) {
        // Here another message loop of the thread dispatched the wake-up: a failing task must
        // not unwind through the system's frames, so run() takes it on.
        if (!loop->failure_) {
            try {
                loop->run_tasks();
            } catch (...) {
                loop->failure_ = std::current_exception();
                loop->rearm_wake();
            }
        }
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

bool EventLoop::post(platform::Task task) {
    bool accepted = false;
    bool wake = false;
    {
        std::lock_guard lock{mutex_};
        if (!closed_) {
            queue_.push_back(std::move(task));
            accepted = true;
            wake = !std::exchange(wake_posted_, true);
        }
    }
    if (!accepted) {
        // Refused; destroyed outside the lock, since a task's destructor may post.
        task = nullptr;
        return false;
    }
    if (wake && PostMessageW(window_, wake_message_, 0, 0) == FALSE) {
        // The task stays queued; the next post tries the wake-up again.
        std::lock_guard lock{mutex_};
        wake_posted_ = false;
    }
    return true;
}

platform::Task EventLoop::take_next() {
    std::lock_guard lock{mutex_};
    if (queue_.empty()) {
        wake_posted_ = false;
        return {};
    }
    platform::Task task = std::move(queue_.front());
    queue_.pop_front();
    return task;
}

void EventLoop::rearm_wake() {
    std::lock_guard lock{mutex_};
    wake_posted_ = !queue_.empty() && PostMessageW(window_, wake_message_, 0, 0) != FALSE;
}

void EventLoop::run_tasks() {
    while (!quit_.load()) {
        platform::Task task = take_next();
        if (!task) {
            return;
        }
        task();
    }
    // Quitting with tasks left: they stay queued until close() drops them.
}

void EventLoop::run(platform::Task started) {
    if (started) {
        started();
    }
    MSG message{};
    while (!quit_.load()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            // The system's quit message, or a queue that cannot be read: a normal end either way.
            break;
        }
        if (message.hwnd == window_ && message.message == wake_message_) {
            try {
                run_tasks();
            } catch (...) {
                rearm_wake();
                throw;
            }
        } else {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (failure_) {
            std::rethrow_exception(std::exchange(failure_, nullptr));
        }
    }
    close();
}

void EventLoop::quit() {
    quit_.store(true);
    // Wakes GetMessageW when quit() is called from outside any message.
    PostMessageW(window_, WM_NULL, 0, 0);
}

void EventLoop::close() {
    std::deque<platform::Task> dropped;
    {
        std::lock_guard lock{mutex_};
        closed_ = true;
        dropped.swap(queue_);
    }
    dropped.clear();
}

bool EventLoop::is_loop_thread() const {
    return GetCurrentThreadId() == thread_id_;
}

}  // namespace kandrel::win32
