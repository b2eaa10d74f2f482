#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/platform/geometry.hpp"
#include "src/platform/platform_error.hpp"
#include "src/shell/window_error.hpp"

namespace kandrel::platform {
class Window;
}

namespace kandrel::shell {

namespace detail {
class Runtime;
}

// A window of the application by its label: a copyable handle that any thread may use.
//
// Requests made on the event-loop thread are carried out before the call returns; made on any
// other thread they are posted to the loop in the order made, and the call returns without
// waiting ("failed to send message to the webview" when the loop takes no more messages).
// Queries made on another thread post and wait for the loop's answer ("failed to receive message
// from webview" when the loop drops them unanswered). A window that is gone by the time the loop
// gets to a request ignores it, and leaves a query unanswered.
class WindowHandle {
  public:
    WindowHandle(std::shared_ptr<detail::Runtime> runtime, std::uint64_t id, std::string label);

    [[nodiscard]] const std::string& label() const { return label_; }

    [[nodiscard]] WindowResult<platform::PhysicalSize> inner_size() const;
    [[nodiscard]] WindowResult<platform::PhysicalPosition> outer_position() const;
    [[nodiscard]] WindowResult<bool> is_maximized() const;
    [[nodiscard]] WindowResult<bool> is_minimized() const;
    [[nodiscard]] WindowResult<bool> is_visible() const;
    [[nodiscard]] WindowResult<bool> is_decorated() const;
    [[nodiscard]] WindowResult<bool> is_fullscreen() const;
    [[nodiscard]] WindowResult<std::vector<platform::Monitor>> monitors() const;

    // The is-maximised query without holding the calling thread: `then` receives the answer on
    // the event-loop thread as the loop answers it (before the call returns when made there), or
    // the failure where it is found, with the texts of is_maximized().
    template <class T>
    using Then = std::move_only_function<void(WindowResult<T>)>;
    void is_maximized_then(Then<bool> then) const;

    // Asks the window to close: it raises close requested, and the shell destroys it then.
    WindowResult<void> close() const;
    WindowResult<void> hide() const;
    WindowResult<void> show() const;
    WindowResult<void> minimize() const;
    WindowResult<void> unminimize() const;
    WindowResult<void> maximize() const;
    WindowResult<void> unmaximize() const;
    WindowResult<void> set_decorations(bool decorated) const;
    WindowResult<void> set_position(platform::PhysicalPosition position) const;
    WindowResult<void> set_size(platform::PhysicalSize size) const;
    WindowResult<void> set_fullscreen(bool fullscreen) const;
    WindowResult<void> set_focus() const;
    WindowResult<void> start_dragging() const;

    // Two handles of the same window.
    friend bool operator==(const WindowHandle& a, const WindowHandle& b) {
        return a.runtime_ == b.runtime_ && a.id_ == b.id_;
    }

  private:
    using Request = std::move_only_function<platform::PlatformResult<void>(platform::Window&)>;

    WindowResult<void> request(Request request) const;
    template <class T>
    using Query = std::move_only_function<platform::PlatformResult<T>(platform::Window&)>;
    template <class T>
    WindowResult<T> query(Query<T> query) const;
    template <class T>
    void query_then(Query<T> query, Then<T> then) const;

    std::shared_ptr<detail::Runtime> runtime_;
    std::uint64_t id_;
    std::string label_;
};

}  // namespace kandrel::shell
