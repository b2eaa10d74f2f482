#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "context/window/window_definition.hpp"
#include "src/backends/win32/system/unique_handle.hpp"
#include "src/backends/win32/system/window_placement.hpp"
#include "src/platform/window.hpp"

namespace kandrel::win32 {

// The class of every top-level window unless the definition names its own.
inline constexpr const wchar_t* default_window_class_name = L"Window Class";

// A top-level window made from a window definition. Without decorations its whole outer
// rectangle is client area (WM_NCCALCSIZE), the system keeps its shadow, and the resize border
// overlay makes its edges resizable. The client area shows the definition's background colour
// until a child covers it.
class TopLevelWindow final : public platform::Window {
  public:
    // Event-loop thread. Created, placed and shown (when `visible`) before it returns.
    [[nodiscard]] static platform::PlatformResult<std::unique_ptr<TopLevelWindow>> create(
        const window::WindowDefinition& definition);
    ~TopLevelWindow() override;

    [[nodiscard]] HWND handle() const noexcept { return window_; }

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

    // Event-loop thread. An event that the window's parts report for it (drags over its web
    // view), raised as the window's own.
    void report_event(const platform::WindowEvent& event) { raise(event); }

  private:
    explicit TopLevelWindow(const window::WindowDefinition& definition);
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
    void raise(const platform::WindowEvent& event);
    [[nodiscard]] std::optional<platform::PlatformError> gone() const;
    [[nodiscard]] FrameInsets frame_insets() const noexcept;
    platform::PlatformResult<void> show_window(int command);
    platform::PlatformResult<void> apply_frame_change();

    // The definition's size limits and flags that outlive creation.
    window::WindowDefinition limits_;
    bool decorated_;
    bool shadow_;
    bool fullscreen_{false};
    struct Windowed {
        LONG_PTR style{0};
        WINDOWPLACEMENT placement{};
    };
    std::optional<Windowed> before_fullscreen_;

    UniqueBrush background_;
    UniqueIcon icon_;
    platform::WindowEventHandler handler_;
    // The system's look as last reported, so that only a change of it is raised.
    platform::Appearance appearance_{platform::Appearance::Light};
    // Declared last, destroyed in the destructor before the brush and the icon it uses.
    HWND window_{nullptr};
};

}  // namespace kandrel::win32
