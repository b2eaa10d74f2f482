/*
 * Builds in-memory event loops, windows and web views for tests, and settings can make each kind
 * of creation fail on demand. A timeline records the requests in order. Live fakes are kept in
 * registries filled by the register_* calls, so tests can look them up by label. Lookups return
 * raw pointers that stay valid only while the fake lives. A mutex guards the registries and the
 * timeline because fakes may be created and released on other threads.
 */
#include "tests/fakes/fake_platform.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kandrel::fakes {

namespace {

std::uint32_t to_pixels(double logical) {
    // The negated comparison maps NaN to zero, along with zero and negative sizes; larger values
    // are rounded and saturated, so 800.4 gives 800.
    if (!(logical > 0)) {
        return 0;
    }
    return static_cast<std::uint32_t>(std::min(std::round(logical), 4294967295.0));
}

std::int32_t to_coordinate(double logical) {
    // Rounds, then clamps to the int32 range: -3.5 gives -4 and 1e12 gives 2147483647.
    return static_cast<std::int32_t>(std::clamp(std::round(logical), -2147483648.0, 2147483647.0));
}

FakeWindowState initial_state(const window::WindowDefinition& definition,
                              const std::vector<platform::Monitor>& monitors) {
    FakeWindowState state;
    state.inner_size = {to_pixels(definition.width), to_pixels(definition.height)};
    // Centering uses only the first monitor, and falls back to the explicit position when the
    // settings list no monitors.
    if (definition.center && !monitors.empty()) {
        const platform::Monitor& monitor = monitors.front();
        // The signed 64-bit difference gives a negative offset when the window is larger than the
        // monitor. A 1920x1080 monitor at the origin and an 800x600 window give free space of
        // 1120x480 and position 560,240.
        const auto free_x = static_cast<std::int64_t>(monitor.size.width) - state.inner_size.width;
        const auto free_y =
            static_cast<std::int64_t>(monitor.size.height) - state.inner_size.height;
        state.position = {static_cast<std::int32_t>(monitor.position.x + free_x / 2),
                          static_cast<std::int32_t>(monitor.position.y + free_y / 2)};
    } else {
        state.position = {to_coordinate(definition.x.value_or(0)),
                          to_coordinate(definition.y.value_or(0))};
    }
    state.visible = definition.visible;
    state.decorated = definition.decorations;
    state.fullscreen = definition.fullscreen;
    return state;
}

// Returns the first match, so when labels are duplicated the later items are unreachable.
template <class T>
T* find_by_label(const std::vector<T*>& items, std::string_view label) {
    for (T* item : items) {
        if (item->label() == label) {
            return item;
        }
    }
    return nullptr;
}

}  // namespace

FakePlatform::FakePlatform(std::shared_ptr<FakeSession> session) : services_{std::move(session)} {}

FakePlatform::~FakePlatform() = default;

platform::PlatformResult<std::unique_ptr<platform::EventLoop>> FakePlatform::create_event_loop() {
    // Failure is checked before anything is made or recorded, so a failing call leaves loop() and
    // the timeline unchanged.
    if (settings.event_loop_failure) {
        return std::unexpected(platform::PlatformError{*settings.event_loop_failure});
    }
    auto loop = std::make_unique<FakeEventLoop>();
    std::lock_guard lock{mutex_};
    loop_ = loop.get();
    timeline_.emplace_back("create event loop");
    return loop;
}

platform::PlatformResult<std::unique_ptr<platform::Window>> FakePlatform::create_window(
    platform::EventLoop&, const window::WindowDefinition& definition) {
    // Recorded before the failure check, so a refused window still appears in the timeline.
    record("create window " + definition.label);
    if (settings.window_failure) {
        return std::unexpected(platform::PlatformError{*settings.window_failure});
    }
    auto window = std::make_unique<FakeWindow>(
        *this, definition.label, initial_state(definition, settings.monitors), settings.monitors);
    // Maximizing happens after construction and its result is ignored, so the window state starts
    // from the definition's size and position.
    if (definition.maximized) {
        (void)window->maximize();
    }
    return window;
}

bool FakePlatform::detect_web_view_runtime() {
    record("detect web view runtime");
    return settings.runtime_installed;
}

platform::PlatformResult<std::unique_ptr<platform::WebView>> FakePlatform::create_web_view(
    platform::Window& host, const window::WindowDefinition&, platform::WebViewSpec spec) {
    record("create web view " + spec.label);
    if (settings.web_view_failure) {
        return std::unexpected(platform::PlatformError{*settings.web_view_failure});
    }
    // Every window of this platform is a FakeWindow.
    auto& window = static_cast<FakeWindow&>(host);
    return std::make_unique<FakeWebView>(*this, window, std::move(spec));
}

FakeEventLoop* FakePlatform::loop() const {
    std::lock_guard lock{mutex_};
    return loop_;
}

FakeWindow* FakePlatform::window(std::string_view label) const {
    std::lock_guard lock{mutex_};
    return find_by_label(windows_, label);
}

FakeWebView* FakePlatform::web_view(std::string_view label) const {
    std::lock_guard lock{mutex_};
    return find_by_label(web_views_, label);
}

std::size_t FakePlatform::live_windows() const {
    std::lock_guard lock{mutex_};
    return windows_.size();
}

void FakePlatform::record(std::string entry) {
    std::lock_guard lock{mutex_};
    timeline_.push_back(std::move(entry));
}

std::vector<std::string> FakePlatform::timeline() const {
    std::lock_guard lock{mutex_};
    return timeline_;
}

void FakePlatform::register_window(FakeWindow& window) {
    std::lock_guard lock{mutex_};
    windows_.push_back(&window);
}

void FakePlatform::unregister_window(FakeWindow& window) {
    std::lock_guard lock{mutex_};
    std::erase(windows_, &window);
}

void FakePlatform::register_web_view(FakeWebView& web_view) {
    std::lock_guard lock{mutex_};
    web_views_.push_back(&web_view);
}

void FakePlatform::unregister_web_view(FakeWebView& web_view) {
    std::lock_guard lock{mutex_};
    std::erase(web_views_, &web_view);
}

}  // namespace kandrel::fakes
