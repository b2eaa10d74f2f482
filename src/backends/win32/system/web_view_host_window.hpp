#pragma once
// The child window that holds a web view: it fills the client area of its top-level window,
// follows every size change of it, and tells the web view its new bounds, every move of the
// window and every time the window gets the keyboard focus.

#include <windows.h>

#include <functional>
#include <memory>

#include "src/platform/platform_error.hpp"

namespace kandrel::win32 {

class WebViewHostWindow {
  public:
    // Event-loop thread. Registers the host class (once per process; a later registration
    // fails and is ignored), creates the host at (0, 0) with the parent's client size and puts
    // it on top of the parent's other children.
    [[nodiscard]] static platform::PlatformResult<std::unique_ptr<WebViewHostWindow>> create(
        HWND parent);

    WebViewHostWindow(const WebViewHostWindow&) = delete;
    WebViewHostWindow& operator=(const WebViewHostWindow&) = delete;
    // Destroys the host window (when the parent has not taken it along already) and stops
    // following the parent.
    ~WebViewHostWindow();

    // Null once the window is gone.
    [[nodiscard]] HWND handle() const noexcept { return window_; }
    [[nodiscard]] HWND parent() const noexcept { return parent_; }

    // Called with the host's client rectangle whenever its size changes.
    void on_resize(std::function<void(const RECT&)> handler);
    // Called whenever the parent moves on the screen.
    void on_parent_moved(std::function<void()> handler);
    // Called whenever the parent gets the keyboard focus (its activation included), so that
    // the focus can go on into the web view.
    void on_parent_focused(std::function<void()> handler);

  private:
    explicit WebViewHostWindow(HWND parent) noexcept : parent_{parent} {}
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK parent_subclass(HWND parent, UINT message, WPARAM wparam, LPARAM lparam,
                                            UINT_PTR id, DWORD_PTR data);

    HWND parent_;
    HWND window_{nullptr};
    bool following_{false};
    std::function<void(const RECT&)> resized_;
    std::function<void()> parent_moved_;
    std::function<void()> parent_focused_;
};

}  // namespace kandrel::win32
