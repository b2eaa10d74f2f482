#include "src/shell/window_handle.hpp"

#include <optional>
#include <utility>

#include "src/shell/one_shot.hpp"
#include "src/shell/query_continuation.hpp"
#include "src/shell/runtime.hpp"

namespace kandrel::shell {

using platform::PlatformResult;
using platform::Window;

WindowHandle::WindowHandle(std::shared_ptr<detail::Runtime> runtime, std::uint64_t id,
                           std::string label)
    : runtime_{std::move(runtime)}, id_{id}, label_{std::move(label)} {}

WindowResult<void> WindowHandle::request(Request request) const {
    if (runtime_->loop->is_loop_thread()) {
        Window* window = runtime_->window(id_);
        if (window == nullptr) {
            return {};  // gone: nothing to carry out, as for a posted request
        }
        if (auto done = request(*window); !done) {
            return std::unexpected(WindowError{std::move(done.error().message)});
        }
        return {};
    }
    const bool posted = runtime_->loop->post(
        [runtime = runtime_, id = id_, request = std::move(request)]() mutable {
            if (Window* window = runtime->window(id)) {
                (void)request(*window);
            }
        });
    if (!posted) {
        return std::unexpected(WindowError::send_failed());
    }
    return {};
}

namespace {

// The query's answer from the window, on the event-loop thread; a window that is gone gives no
// answer.
template <class T>
WindowResult<T> ask_window(Window* window,
                           std::move_only_function<PlatformResult<T>(Window&)>& query) {
    if (window == nullptr) {
        return std::unexpected(WindowError::receive_failed());
    }
    auto answer = query(*window);
    if (!answer) {
        return std::unexpected(WindowError{std::move(answer.error().message)});
    }
    return std::move(*answer);
}

}  // namespace

template <class T>
void WindowHandle::query_then(Query<T> query, Then<T> then) const {
    if (runtime_->loop->is_loop_thread()) {
        then(ask_window<T>(runtime_->window(id_), query));
        return;
    }
    detail::QueryPoster<T> poster{std::move(then)};
    // A window that is gone, or a loop that drops the task, leaves the answer unsent.
    poster.posted(runtime_->loop->post([runtime = runtime_, id = id_, query = std::move(query),
                                        answer = poster.answer()]() mutable {
        if (Window* window = runtime->window(id)) {
            answer.send(ask_window<T>(window, query));
        }
    }));
}

template <class T>
WindowResult<T> WindowHandle::query(Query<T> query) const {
    if (runtime_->loop->is_loop_thread()) {
        return ask_window<T>(runtime_->window(id_), query);
    }
    auto [sender, receiver] = make_one_shot<WindowResult<T>>();
    query_then<T>(std::move(query), [reply = std::move(sender)](WindowResult<T>&& result) mutable {
        reply.send(std::move(result));
    });
    // Every road through query_then answers; an empty channel would be a dropped continuation.
    std::optional<WindowResult<T>> answer = receiver.wait();
    if (!answer) {
        return std::unexpected(WindowError::receive_failed());
    }
    return std::move(*answer);
}

void WindowHandle::is_maximized_then(Then<bool> then) const {
    query_then<bool>([](Window& w) { return w.is_maximized(); }, std::move(then));
}

WindowResult<platform::PhysicalSize> WindowHandle::inner_size() const {
    return query<platform::PhysicalSize>([](Window& w) { return w.inner_size(); });
}
WindowResult<platform::PhysicalPosition> WindowHandle::outer_position() const {
    return query<platform::PhysicalPosition>([](Window& w) { return w.outer_position(); });
}
WindowResult<bool> WindowHandle::is_maximized() const {
    return query<bool>([](Window& w) { return w.is_maximized(); });
}
WindowResult<bool> WindowHandle::is_minimized() const {
    return query<bool>([](Window& w) { return w.is_minimized(); });
}
WindowResult<bool> WindowHandle::is_visible() const {
    return query<bool>([](Window& w) { return w.is_visible(); });
}
WindowResult<bool> WindowHandle::is_decorated() const {
    return query<bool>([](Window& w) { return w.is_decorated(); });
}
WindowResult<bool> WindowHandle::is_fullscreen() const {
    return query<bool>([](Window& w) { return w.is_fullscreen(); });
}
WindowResult<std::vector<platform::Monitor>> WindowHandle::monitors() const {
    return query<std::vector<platform::Monitor>>([](Window& w) { return w.monitors(); });
}

WindowResult<void> WindowHandle::close() const {
    return request([](Window& w) { return w.request_close(); });
}
WindowResult<void> WindowHandle::hide() const {
    return request([](Window& w) { return w.hide(); });
}
WindowResult<void> WindowHandle::show() const {
    return request([](Window& w) { return w.show(); });
}
WindowResult<void> WindowHandle::minimize() const {
    return request([](Window& w) { return w.minimize(); });
}
WindowResult<void> WindowHandle::unminimize() const {
    return request([](Window& w) { return w.unminimize(); });
}
WindowResult<void> WindowHandle::maximize() const {
    return request([](Window& w) { return w.maximize(); });
}
WindowResult<void> WindowHandle::unmaximize() const {
    return request([](Window& w) { return w.unmaximize(); });
}
WindowResult<void> WindowHandle::set_decorations(bool decorated) const {
    return request([decorated](Window& w) { return w.set_decorations(decorated); });
}
WindowResult<void> WindowHandle::set_position(platform::PhysicalPosition position) const {
    return request([position](Window& w) { return w.set_position(position); });
}
WindowResult<void> WindowHandle::set_size(platform::PhysicalSize size) const {
    return request([size](Window& w) { return w.set_size(size); });
}
WindowResult<void> WindowHandle::set_fullscreen(bool fullscreen) const {
    return request([fullscreen](Window& w) { return w.set_fullscreen(fullscreen); });
}
WindowResult<void> WindowHandle::set_focus() const {
    return request([](Window& w) { return w.set_focus(); });
}
WindowResult<void> WindowHandle::start_dragging() const {
    return request([](Window& w) { return w.start_dragging(); });
}

}  // namespace kandrel::shell
