/*
 * Keeps a local model of a Chromium browser window, covering size, position, show state,
 * visibility and focus, and mirrors it to the real window through Browser.setWindowBounds. Before
 * bind the model holds only what the definition asked for. bind attaches it to a browser, target
 * and window id, centres it if asked, pushes any state other than normal and starts a periodic
 * poll. Setters change the model at once and raise their events, then push the change; a refresh
 * shortly afterwards and each poll read Browser.getWindowBounds and raise Moved or Resized only
 * for changes not yet reported. Posted callbacks check a weak pointer to alive_ so they do nothing
 * after destruction, and once destroyed every request fails.
 */
#include "src/backends/chromium/chromium_window.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "src/backends/chromium/json_members.hpp"

namespace kandrel::chromium {

using platform::PlatformError;
using platform::PlatformResult;

namespace {

// Logical pixels are physical ones here: the stand-in runs at scale factor 1.
std::uint32_t to_pixels(double logical) {
    // Zero, negative and NaN lengths become 0, and values are rounded and capped at 1e9; for
    // example, 799.6 gives 800.
    if (!(logical > 0)) {
        return 0;
    }
    return static_cast<std::uint32_t>(std::min(std::round(logical), 1e9));
}

std::int32_t to_coordinate(double logical) {
    // Clamping to plus or minus 1e9 keeps the rounded value within int32 range for the cast.
    return static_cast<std::int32_t>(std::clamp(std::round(logical), -1e9, 1e9));
}

// Soon after a request, so that the state it reached is read back.
constexpr std::chrono::milliseconds settle_delay{150};
// How long a requested state wins over what the browser reports.
constexpr std::chrono::milliseconds state_hold{1000};

}  // namespace

ChromiumWindow::ChromiumWindow(linux_platform::LinuxEventLoop& loop,
                               const window::WindowDefinition& definition)
    : loop_{loop},
      size_{to_pixels(definition.width), to_pixels(definition.height)},
      center_{definition.center},
      maximized_{definition.maximized},
      fullscreen_{definition.fullscreen},
      visible_{definition.visible},
      decorated_{definition.decorations} {
    // An explicit position is used only when both coordinates are given and centring is not asked
    // for; otherwise requested_position is empty and the browser places the window.
    if (!center_ && definition.x && definition.y) {
        position_ = {to_coordinate(*definition.x), to_coordinate(*definition.y)};
        positioned_ = true;
    }
    // Starting the reported values equal to the model means the first refresh raises Moved or
    // Resized only for a real change.
    reported_size_ = size_;
    reported_position_ = position_;
    // The event loop's end-of-session notice is passed on to the handler as a SessionEnding event.
    session_end_listener_ =
        loop_.add_session_end_listener([this] { raise(platform::SessionEnding{}); });
}

ChromiumWindow::~ChromiumWindow() {
    loop_.remove_session_end_listener(session_end_listener_);
    // The browser's target is closed only while the window is bound, not destroyed and connected;
    // the close is not awaited.
    if (live()) {
        browser_->release_target(target_id_);
        (void)browser_->client().send("Target.closeTarget", {{"targetId", target_id_}});
    }
}

std::optional<platform::PhysicalPosition> ChromiumWindow::requested_position() const {
    if (!positioned_) {
        return std::nullopt;
    }
    return position_;
}

bool ChromiumWindow::live() const {
    return browser_ != nullptr && !destroyed_ && browser_->client().connected();
}

// Only destruction makes requests fail; an unbound or disconnected window still answers from its
// model.
std::optional<PlatformError> ChromiumWindow::failure() const {
    if (destroyed_) {
        return PlatformError{"the window is destroyed"};
    }
    return std::nullopt;
}

template <class T>
PlatformResult<T> ChromiumWindow::answer(T value) const {
    if (auto failed = failure()) {
        return std::unexpected(std::move(*failed));
    }
    return value;
}

void ChromiumWindow::raise(const platform::WindowEvent& event) {
    // A copy: the handler may replace itself while it runs.
    if (platform::WindowEventHandler handler = handler_) {
        handler(event);
    }
}

void ChromiumWindow::lose_focus() {
    if (focused_) {
        focused_ = false;
        raise(platform::Focused{false});
    }
}

void ChromiumWindow::set_event_handler(platform::WindowEventHandler handler) {
    handler_ = std::move(handler);
}

PlatformResult<platform::PhysicalSize> ChromiumWindow::inner_size() const {
    return answer(size_);
}
PlatformResult<platform::PhysicalPosition> ChromiumWindow::outer_position() const {
    return answer(position_);
}
PlatformResult<bool> ChromiumWindow::is_maximized() const {
    return answer(maximized_);
}
PlatformResult<bool> ChromiumWindow::is_minimized() const {
    return answer(minimized_);
}
PlatformResult<bool> ChromiumWindow::is_visible() const {
    return answer(visible_);
}
PlatformResult<bool> ChromiumWindow::is_decorated() const {
    return answer(decorated_);
}
PlatformResult<bool> ChromiumWindow::is_fullscreen() const {
    return answer(fullscreen_);
}
PlatformResult<std::vector<platform::Monitor>> ChromiumWindow::monitors() const {
    return answer(std::vector<platform::Monitor>{monitor_});
}

// A hidden window maps to minimised, since the browser has no hidden state; minimised wins over
// full screen, and full screen wins over maximised.
WindowShowState ChromiumWindow::wanted_state() const {
    if (!visible_ || minimized_) {
        return WindowShowState::minimized;
    }
    if (fullscreen_) {
        return WindowShowState::fullscreen;
    }
    return maximized_ ? WindowShowState::maximized : WindowShowState::normal;
}

void ChromiumWindow::push_state() {
    // A window manager takes its time; until then the browser may still report the old state.
    state_held_until_ = linux_platform::Clock::now() + state_hold;
    // The hold set just above makes take_bounds ignore the reported state for one second.
    const WindowShowState wanted = wanted_state();
    // The browser takes a minimised or full-screen window only back to normal, so a minimised
    // window that is maximised (as the product's window is, restored on the way) goes there
    // first.
    const bool held = browser_state_ == WindowShowState::minimized ||
                      browser_state_ == WindowShowState::fullscreen;
    if (held && wanted != browser_state_ && wanted != WindowShowState::normal) {
        push_bounds({{"windowState", show_state_name(WindowShowState::normal)}});
    }
    push_bounds({{"windowState", show_state_name(wanted)}});
    // Records what was asked for, not what was confirmed; take_bounds overwrites it once the hold
    // has ended.
    browser_state_ = wanted;
}

void ChromiumWindow::push_bounds(json::Value bounds) {
    if (!live()) {
        return;
    }
    // The outcome is read back by the refresh that follows; a refused change shows there.
    (void)browser_->client().send("Browser.setWindowBounds",
                                  {{"windowId", window_id_}, {"bounds", std::move(bounds)}});
    // After the settle delay, a refresh reads the outcome back and reports any move or resize; the
    // weak pointer drops it if the window has gone.
    loop_.post_after(settle_delay, [this, alive = std::weak_ptr<int>{alive_}] {
        if (alive.lock()) {
            refresh(true);
        }
    });
}

void ChromiumWindow::take_bounds(const WindowBounds& bounds) {
    // A minimised window reports the bounds it will come back with.
    position_ = bounds.position;
    size_ = bounds.size;
    if (linux_platform::Clock::now() < state_held_until_) {
        return;  // a state change still on its way
    }
    browser_state_ = bounds.state;
    // While the window is hidden the browser's minimised state is not copied into minimized_, so
    // show later returns to the earlier state.
    if (!visible_) {
        return;  // hidden, which the browser shows as minimised
    }
    minimized_ = bounds.state == WindowShowState::minimized;
    // A minimised report leaves maximized_ and fullscreen_ as they were, so unminimize returns to
    // them.
    if (!minimized_) {
        maximized_ = bounds.state == WindowShowState::maximized;
        fullscreen_ = bounds.state == WindowShowState::fullscreen;
    }
}

// With report false the model is updated without raising any event.
void ChromiumWindow::refresh(bool report) {
    if (!live()) {
        return;
    }
    (void)browser_->client().send(
        "Browser.getWindowBounds", {{"windowId", window_id_}}, {},
        [this, report, alive = std::weak_ptr<int>{alive_}](CommandResult result) {
            if (!alive.lock() || destroyed_ || !result) {
                return;
            }
            const json::Value* found = object_member(*result, "bounds");
            if (found == nullptr) {
                return;
            }
            const auto bounds = read_window_bounds(*found);
            if (!bounds) {
                return;
            }
            take_bounds(*bounds);
            if (!report) {
                return;
            }
            if (position_ != reported_position_) {
                reported_position_ = position_;
                raise(platform::Moved{position_});
            }
            // destroyed_ is checked again because the Moved handler may have destroyed the window.
            if (size_ != reported_size_ && !destroyed_) {
                reported_size_ = size_;
                raise(platform::Resized{size_});
            }
        });
}

// Each run posts the next one, so polling stops for good once the window is no longer live or has
// been destroyed.
void ChromiumWindow::schedule_poll() {
    loop_.post_after(bounds_poll_interval, [this, alive = std::weak_ptr<int>{alive_}] {
        if (!alive.lock() || !live()) {
            return;
        }
        refresh(true);
        schedule_poll();
    });
}

void ChromiumWindow::bind(std::shared_ptr<BrowserProcess> browser, std::string target_id,
                          std::string session_id, std::int64_t window_id,
                          const WindowBounds& bounds, std::optional<platform::Monitor> monitor) {
    browser_ = std::move(browser);
    target_id_ = std::move(target_id);
    session_id_ = std::move(session_id);
    window_id_ = window_id;
    if (monitor) {
        monitor_ = *monitor;
    }
    position_ = bounds.position;
    size_ = bounds.size;
    // Example: a 1920x1080 monitor at 0,0 and an 800x600 window give 560,240; a window larger than
    // the monitor gives a negative free space and lands left of or above the monitor's origin.
    if (center_) {
        const auto free_x = static_cast<std::int64_t>(monitor_.size.width) - size_.width;
        const auto free_y = static_cast<std::int64_t>(monitor_.size.height) - size_.height;
        position_ = {static_cast<std::int32_t>(monitor_.position.x + free_x / 2),
                     static_cast<std::int32_t>(monitor_.position.y + free_y / 2)};
        push_bounds({{"left", position_.x}, {"top", position_.y}});
    }
    // Set after centring, so bind itself raises no Moved or Resized.
    reported_position_ = position_;
    reported_size_ = size_;
    browser_state_ = bounds.state;
    // A window asked to start maximised, full-screen, hidden or minimised is pushed into that
    // state; a normal one is left as the browser placed it.
    if (wanted_state() != WindowShowState::normal) {
        push_state();
    }
    schedule_poll();
}

void ChromiumWindow::target_gone() {
    if (destroyed_) {
        return;
    }
    // CloseRequested comes first, so the handler may destroy the window itself; if it does not,
    // the window is marked destroyed here and Destroyed is raised once.
    raise(platform::CloseRequested{});
    if (!destroyed_) {
        destroyed_ = true;
        visible_ = false;
        raise(platform::Destroyed{});
    }
}

PlatformResult<void> ChromiumWindow::request_close() {
    if (auto failed = failure()) {
        return std::unexpected(std::move(*failed));
    }
    // Only raises the event; the handler decides whether to destroy the window.
    raise(platform::CloseRequested{});
    return {};
}

PlatformResult<void> ChromiumWindow::destroy() {
    if (auto failed = failure()) {
        return std::unexpected(std::move(*failed));
    }
    if (live()) {
        browser_->release_target(target_id_);
        (void)browser_->client().send("Target.closeTarget", {{"targetId", target_id_}});
    }
    destroyed_ = true;
    visible_ = false;
    raise(platform::Destroyed{});
    return {};
}

PlatformResult<void> ChromiumWindow::hide() {
    if (auto failed = failure()) {
        return std::unexpected(std::move(*failed));
    }
    // Hiding also drops focus, raising Focused false only if the window had focus.
    if (visible_) {
        visible_ = false;
        push_state();
        lose_focus();
    }
    return {};
}

PlatformResult<void> ChromiumWindow::show() {
    if (auto failed = failure()) {
        return std::unexpected(std::move(*failed));
    }
    if (!visible_) {
        visible_ = true;
        push_state();
    }
    return {};
}

PlatformResult<void> ChromiumWindow::minimize() {
    if (auto failed = failure()) {
        return std::unexpected(std::move(*failed));
    }
    // Unlike unminimize, this pushes the state even when the window is already minimised.
    minimized_ = true;
    push_state();
    lose_focus();
    return {};
}

PlatformResult<void> ChromiumWindow::unminimize() {
    if (auto failed = failure()) {
        return std::unexpected(std::move(*failed));
    }
    if (minimized_) {
        minimized_ = false;
        push_state();
    }
    return {};
}

PlatformResult<void> ChromiumWindow::maximize() {
    if (auto failed = failure()) {
        return std::unexpected(std::move(*failed));
    }
    maximized_ = true;
    minimized_ = false;
    push_state();
    return {};
}

PlatformResult<void> ChromiumWindow::unmaximize() {
    if (auto failed = failure()) {
        return std::unexpected(std::move(*failed));
    }
    if (maximized_) {
        maximized_ = false;
        push_state();
    }
    return {};
}

PlatformResult<void> ChromiumWindow::set_decorations(bool decorated) {
    if (auto failed = failure()) {
        return std::unexpected(std::move(*failed));
    }
    decorated_ = decorated;  // the browser draws its own frame either way
    return {};
}

PlatformResult<void> ChromiumWindow::set_position(platform::PhysicalPosition position) {
    if (auto failed = failure()) {
        return std::unexpected(std::move(*failed));
    }
    // Moving the window by hand ends centring; Moved is raised at once with the requested
    // position, and the read-back refresh raises another only if the browser placed the window
    // elsewhere.
    position_ = position;
    positioned_ = true;
    center_ = false;
    push_bounds({{"left", position.x}, {"top", position.y}});
    reported_position_ = position;
    raise(platform::Moved{position});
    return {};
}

PlatformResult<void> ChromiumWindow::set_size(platform::PhysicalSize size) {
    if (auto failed = failure()) {
        return std::unexpected(std::move(*failed));
    }
    // As with set_position, Resized is raised at once, and the later refresh reports only a size
    // that differs from the one asked for.
    size_ = size;
    push_bounds({{"width", size.width}, {"height", size.height}});
    reported_size_ = size;
    raise(platform::Resized{size});
    return {};
}

PlatformResult<void> ChromiumWindow::set_fullscreen(bool fullscreen) {
    if (auto failed = failure()) {
        return std::unexpected(std::move(*failed));
    }
    if (fullscreen_ != fullscreen) {
        fullscreen_ = fullscreen;
        push_state();
    }
    return {};
}

PlatformResult<void> ChromiumWindow::set_focus() {
    if (auto failed = failure()) {
        return std::unexpected(std::move(*failed));
    }
    // A hidden or minimised window neither comes to the front nor gains focus, yet the call still
    // succeeds.
    if (!visible_ || minimized_) {
        return {};
    }
    if (live()) {
        (void)browser_->client().send("Page.bringToFront", json::Value::object(), session_id_);
    }
    // Focused is raised only on a change, and the browser is asked to bring the page forward only
    // while the window is live.
    if (!focused_) {
        focused_ = true;
        raise(platform::Focused{true});
    }
    return {};
}

PlatformResult<void> ChromiumWindow::start_dragging() {
    // The browser has no move loop to hand the window to; the request has no effect.
    if (auto failed = failure()) {
        return std::unexpected(std::move(*failed));
    }
    return {};
}

}  // namespace kandrel::chromium
