#include "tests/fakes/fake_window.hpp"

#include <utility>

#include "tests/fakes/fake_platform.hpp"

namespace kandrel::fakes {

using platform::PlatformError;
using platform::PlatformResult;

FakeWindow::FakeWindow(FakePlatform& owner, std::string label, FakeWindowState initial,
                       std::vector<platform::Monitor> monitors)
    : owner_{owner},
      label_{std::move(label)},
      state_{initial},
      monitors_{std::move(monitors)},
      restore_size_{initial.inner_size},
      restore_position_{initial.position} {
    owner_.register_window(*this);
}

FakeWindow::~FakeWindow() {
    owner_.record("release window " + label_ + (state_.visible ? " (visible)" : " (hidden)"));
    owner_.unregister_window(*this);
}

std::optional<PlatformError> FakeWindow::failure() const {
    if (failure_) {
        return PlatformError{*failure_};
    }
    if (state_.destroyed) {
        return PlatformError{"the window is destroyed"};
    }
    return std::nullopt;
}

PlatformResult<void> FakeWindow::carry_out(std::string name) {
    if (auto failed = failure()) {
        return std::unexpected(std::move(*failed));
    }
    requests_.push_back({std::move(name), std::this_thread::get_id()});
    return {};
}

void FakeWindow::raise(const platform::WindowEvent& event) {
    // A copy: the handler may replace itself while it runs.
    if (platform::WindowEventHandler handler = handler_) {
        handler(event);
    }
}

template <class T>
PlatformResult<T> FakeWindow::answer(T value) const {
    if (auto failed = failure()) {
        return std::unexpected(std::move(*failed));
    }
    return value;
}

std::vector<std::string> FakeWindow::request_names() const {
    std::vector<std::string> names;
    names.reserve(requests_.size());
    for (const FakeRequest& request : requests_) {
        names.push_back(request.name);
    }
    return names;
}

PlatformResult<platform::PhysicalSize> FakeWindow::inner_size() const {
    return answer(state_.inner_size);
}
PlatformResult<platform::PhysicalPosition> FakeWindow::outer_position() const {
    return answer(state_.position);
}
PlatformResult<bool> FakeWindow::is_maximized() const {
    return answer(state_.maximized);
}
PlatformResult<bool> FakeWindow::is_minimized() const {
    return answer(state_.minimized);
}
PlatformResult<bool> FakeWindow::is_visible() const {
    return answer(state_.visible);
}
PlatformResult<bool> FakeWindow::is_decorated() const {
    return answer(state_.decorated);
}
PlatformResult<bool> FakeWindow::is_fullscreen() const {
    return answer(state_.fullscreen);
}
PlatformResult<std::vector<platform::Monitor>> FakeWindow::monitors() const {
    return answer(monitors_);
}

PlatformResult<void> FakeWindow::request_close() {
    auto done = carry_out("request_close");
    if (done) {
        raise(platform::CloseRequested{});
    }
    return done;
}

PlatformResult<void> FakeWindow::destroy() {
    auto done = carry_out("destroy");
    if (done) {
        state_.destroyed = true;
        state_.visible = false;
        raise(platform::Destroyed{});
    }
    return done;
}

PlatformResult<void> FakeWindow::hide() {
    auto done = carry_out("hide");
    if (done) {
        state_.visible = false;
        state_.focused = false;
    }
    return done;
}

PlatformResult<void> FakeWindow::show() {
    auto done = carry_out("show");
    if (done) {
        state_.visible = true;
    }
    return done;
}

PlatformResult<void> FakeWindow::minimize() {
    auto done = carry_out("minimize");
    if (done) {
        state_.minimized = true;
        state_.focused = false;
    }
    return done;
}

PlatformResult<void> FakeWindow::unminimize() {
    auto done = carry_out("unminimize");
    if (done) {
        state_.minimized = false;
    }
    return done;
}

PlatformResult<void> FakeWindow::maximize() {
    auto done = carry_out("maximize");
    if (!done || state_.maximized) {
        return done;
    }
    restore_size_ = state_.inner_size;
    restore_position_ = state_.position;
    state_.maximized = true;
    state_.minimized = false;
    if (!monitors_.empty()) {
        state_.position = monitors_.front().position;
        state_.inner_size = monitors_.front().size;
    }
    raise(platform::Moved{state_.position});
    raise(platform::Resized{state_.inner_size});
    return done;
}

PlatformResult<void> FakeWindow::unmaximize() {
    auto done = carry_out("unmaximize");
    if (!done || !state_.maximized) {
        return done;
    }
    state_.maximized = false;
    state_.position = restore_position_;
    state_.inner_size = restore_size_;
    raise(platform::Moved{state_.position});
    raise(platform::Resized{state_.inner_size});
    return done;
}

PlatformResult<void> FakeWindow::set_decorations(bool decorated) {
    auto done = carry_out("set_decorations");
    if (done) {
        state_.decorated = decorated;
    }
    return done;
}

PlatformResult<void> FakeWindow::set_position(platform::PhysicalPosition position) {
    auto done = carry_out("set_position");
    if (done) {
        state_.position = position;
        raise(platform::Moved{position});
    }
    return done;
}

PlatformResult<void> FakeWindow::set_size(platform::PhysicalSize size) {
    auto done = carry_out("set_size");
    if (done) {
        state_.inner_size = size;
        raise(platform::Resized{size});
    }
    return done;
}

PlatformResult<void> FakeWindow::set_fullscreen(bool fullscreen) {
    auto done = carry_out("set_fullscreen");
    if (done) {
        state_.fullscreen = fullscreen;
    }
    return done;
}

PlatformResult<void> FakeWindow::set_focus() {
    auto done = carry_out("set_focus");
    if (done && state_.visible && !state_.minimized && !state_.focused) {
        state_.focused = true;
        raise(platform::Focused{true});
    }
    return done;
}

PlatformResult<void> FakeWindow::start_dragging() {
    return carry_out("start_dragging");
}

void FakeWindow::set_event_handler(platform::WindowEventHandler handler) {
    handler_ = std::move(handler);
}

}  // namespace kandrel::fakes
