#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "context/window/window_definition.hpp"
#include "src/backends/chromium/browser_process.hpp"
#include "src/backends/chromium/window_bounds.hpp"
#include "src/backends/linux/linux_event_loop.hpp"
#include "src/platform/window.hpp"

namespace kandrel::chromium {

// How often the browser window's bounds are read back, so that what the user does to the
// window (moving, resizing, maximising) is seen and reported.
inline constexpr std::chrono::milliseconds bounds_poll_interval{500};

// The window `main` of the stand-in: the browser window of its web view's target.
//
// Until the web view binds it to that target it is a record of the definition's size,
// position and flags, from which the browser window is opened: on a desktop the app window
// that the browser opens at start, else a window of its own. Afterwards size,
// position and the maximised, minimised and full-screen states go to the browser window
// (Browser.setWindowBounds; headless keeps them virtually) and are read back from it by a
// poll, which raises Moved and Resized. Queries answer from what was last read or asked, so a
// query never waits for the browser. What the browser cannot do is kept as window state:
// hidden (shown as minimised), decorations, and the drag, which has no effect. When the session
// ends (a termination signal, see LinuxEventLoop) it raises SessionEnding, as every window on
// Windows does at a log-off.
class ChromiumWindow final : public platform::Window {
  public:
    ChromiumWindow(linux_platform::LinuxEventLoop& loop,
                   const window::WindowDefinition& definition);
    ~ChromiumWindow() override;  // closes the browser window if it is still there

    [[nodiscard]] platform::PlatformResult<platform::PhysicalSize> inner_size() const override;
    [[nodiscard]] platform::PlatformResult<platform::PhysicalPosition> outer_position()
        const override;
    [[nodiscard]] platform::PlatformResult<bool> is_maximized() const override;
    [[nodiscard]] platform::PlatformResult<bool> is_minimized() const override;
    [[nodiscard]] platform::PlatformResult<bool> is_visible() const override;
    [[nodiscard]] platform::PlatformResult<bool> is_decorated() const override;
    [[nodiscard]] platform::PlatformResult<bool> is_fullscreen() const override;
    [[nodiscard]] platform::PlatformResult<std::vector<platform::Monitor>> monitors()
        const override;

    platform::PlatformResult<void> request_close() override;
    platform::PlatformResult<void> destroy() override;
    platform::PlatformResult<void> hide() override;
    platform::PlatformResult<void> show() override;
    platform::PlatformResult<void> minimize() override;
    platform::PlatformResult<void> unminimize() override;
    platform::PlatformResult<void> maximize() override;
    platform::PlatformResult<void> unmaximize() override;
    platform::PlatformResult<void> set_decorations(bool decorated) override;
    platform::PlatformResult<void> set_position(platform::PhysicalPosition position) override;
    platform::PlatformResult<void> set_size(platform::PhysicalSize size) override;
    platform::PlatformResult<void> set_fullscreen(bool fullscreen) override;
    platform::PlatformResult<void> set_focus() override;
    platform::PlatformResult<void> start_dragging() override;

    void set_event_handler(platform::WindowEventHandler handler) override;

    // Web-view layer, event-loop thread.
    [[nodiscard]] bool bound() const { return browser_ != nullptr; }
    [[nodiscard]] linux_platform::LinuxEventLoop& loop() const { return loop_; }
    [[nodiscard]] platform::PhysicalSize requested_size() const { return size_; }
    // None while the window is to be centred or was given no position.
    [[nodiscard]] std::optional<platform::PhysicalPosition> requested_position() const;
    // The browser window of `target_id` is this window from now on; `monitors` is the screen
    // the browser reports (none: a fixed one). Applies the definition's states.
    void bind(std::shared_ptr<BrowserProcess> browser, std::string target_id,
              std::string session_id, std::int64_t window_id, const WindowBounds& bounds,
              std::optional<platform::Monitor> monitor);
    // The browser window went away without being asked to (the user closed it, the browser
    // died): raises CloseRequested and then, if nobody destroyed the window meanwhile,
    // Destroyed.
    void target_gone();

  private:
    [[nodiscard]] bool live() const;
    [[nodiscard]] std::optional<platform::PlatformError> failure() const;
    template <class T>
    [[nodiscard]] platform::PlatformResult<T> answer(T value) const;
    void raise(const platform::WindowEvent& event);
    // A hidden or minimised window has no keyboard focus; the page hears it leave.
    void lose_focus();
    // The show state the browser window should be in for the state kept here.
    [[nodiscard]] WindowShowState wanted_state() const;
    void push_state();
    void push_bounds(json::Value bounds);
    // Reads the bounds back; with `report`, raises Moved and Resized for what changed.
    void refresh(bool report);
    void take_bounds(const WindowBounds& bounds);
    void schedule_poll();

    linux_platform::LinuxEventLoop& loop_;
    platform::WindowEventHandler handler_;

    platform::PhysicalSize size_;
    platform::PhysicalPosition position_;
    bool positioned_{false};
    bool center_{false};
    bool maximized_{false};
    bool minimized_{false};
    bool fullscreen_{false};
    bool visible_{true};
    bool decorated_{true};
    bool focused_{false};
    bool destroyed_{false};
    platform::PhysicalSize reported_size_;
    platform::PhysicalPosition reported_position_;
    platform::Monitor monitor_{{0, 0}, {1920, 1080}};
    linux_platform::Clock::time_point state_held_until_{};
    // What the browser window was last asked to be, or last reported outside a hold.
    WindowShowState browser_state_{WindowShowState::normal};

    std::shared_ptr<BrowserProcess> browser_;
    std::string target_id_;
    std::string session_id_;
    std::int64_t window_id_{0};
    std::uint64_t session_end_listener_{0};
    // Callbacks hold it weakly: an expired token means the window is gone.
    std::shared_ptr<int> alive_{std::make_shared<int>(0)};
};

}  // namespace kandrel::chromium
