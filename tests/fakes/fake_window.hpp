#pragma once

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "src/platform/window.hpp"

namespace kandrel::fakes {

// What a fake window is, as a test can read it.
struct FakeWindowState {
    platform::PhysicalSize inner_size{800, 600};
    platform::PhysicalPosition position{0, 0};
    bool maximized{false};
    bool minimized{false};
    bool visible{true};
    bool decorated{true};
    bool fullscreen{false};
    bool focused{false};
    bool destroyed{false};
};

// One request as the window carried it out: its name and the thread it ran on.
struct FakeRequest {
    std::string name;
    std::thread::id thread;
};

class FakePlatform;

// A window with real state: maximising really maximises (onto the first monitor) and raises
// the events a system window would. Scale factor 1: logical and physical pixels are the same.
class FakeWindow final : public platform::Window {
  public:
    FakeWindow(FakePlatform& owner, std::string label, FakeWindowState initial,
               std::vector<platform::Monitor> monitors);
    ~FakeWindow() override;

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

    // Test side.
    [[nodiscard]] const std::string& label() const { return label_; }
    [[nodiscard]] const FakeWindowState& state() const { return state_; }
    [[nodiscard]] const std::vector<FakeRequest>& requests() const { return requests_; }
    [[nodiscard]] std::vector<std::string> request_names() const;
    [[nodiscard]] bool has_event_handler() const { return static_cast<bool>(handler_); }
    // From now on every query and request fails with this text; nothing lifts the failure.
    void fail_with(std::string message) { failure_ = std::move(message); }
    // The user clicks the close button.
    void user_close() { raise(platform::CloseRequested{}); }
    // The system reports an event.
    void raise(const platform::WindowEvent& event);

  private:
    platform::PlatformResult<void> carry_out(std::string name);
    template <class T>
    [[nodiscard]] platform::PlatformResult<T> answer(T value) const;
    [[nodiscard]] std::optional<platform::PlatformError> failure() const;

    FakePlatform& owner_;
    std::string label_;
    FakeWindowState state_;
    std::vector<platform::Monitor> monitors_;
    // Where an unmaximised window goes back to.
    platform::PhysicalSize restore_size_;
    platform::PhysicalPosition restore_position_;
    std::vector<FakeRequest> requests_;
    std::optional<std::string> failure_;
    platform::WindowEventHandler handler_;
};

}  // namespace kandrel::fakes
