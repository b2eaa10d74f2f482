/*
 * Creates a child host window that fills its parent's client area, and subclasses the parent so
 * that the parent's size changes resize the host and its moves and focus gains reach callbacks.
 * create registers the shared class, passes the object as creation data, and procedure asks
 * window_owner for that object, records the handle on WM_NCCREATE and hands the host's client
 * rectangle to resized_ on WM_SIZE. Teardown can start from either side. The destructor clears
 * callbacks, removes the subclass and destroys the window. WM_NCDESTROY on the host or the parent
 * clears window_ or following_, so the destructor skips what is already gone.
 */
#include "src/backends/win32/system/web_view_host_window.hpp"

#include <commctrl.h>

#include <utility>

#include "src/backends/win32/system/callback_guard.hpp"
#include "src/backends/win32/system/handle_values.hpp"
#include "src/backends/win32/system/win32_error.hpp"
#include "src/backends/win32/system/window_owner.hpp"

namespace kandrel::win32 {

namespace {

constexpr const wchar_t* host_class_name = L"Kandrel.WebViewHost";

// Each host's subclass of its parent is told apart by the host's own address.
UINT_PTR subclass_id_of(const WebViewHostWindow* host) noexcept {
    return reinterpret_cast<UINT_PTR>(host);
}

}  // namespace

platform::PlatformResult<std::unique_ptr<WebViewHostWindow>> WebViewHostWindow::create(
    HWND parent) {
    WNDCLASSEXW host_class{};
    host_class.cbSize = sizeof host_class;
    // Repaints the whole host when its width or height changes, not only the newly exposed strip.
    host_class.style = CS_HREDRAW | CS_VREDRAW;
    host_class.lpfnWndProc = &WebViewHostWindow::procedure;
    host_class.hInstance = this_module();
    host_class.lpszClassName = host_class_name;
    // Only the first registration of the process succeeds; the class then serves every host.
    (void)RegisterClassExW(&host_class);

    // The client rectangle starts at (0, 0), so its right and bottom are the parent's client width
    // and height.
    RECT client{};
    if (GetClientRect(parent, &client) == FALSE) {
        return std::unexpected(last_error());
    }
    // Built before the window so its address can travel as creation data; each early return frees
    // it through the unique_ptr.
    std::unique_ptr<WebViewHostWindow> self{new WebViewHostWindow{parent}};
    HWND window =
        CreateWindowExW(0, host_class_name, L"", WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                        client.right, client.bottom, parent, nullptr, this_module(), self.get());
    if (window == nullptr) {
        return std::unexpected(last_error());
    }
    // Raises the host above the parent's other children without moving, sizing or activating it.
    SetWindowPos(window, top_of_z_order(), 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_ASYNCWINDOWPOS);
    // A failed subclass still yields a working host, but it no longer follows the parent's size,
    // moves or focus, and the destructor skips removal.
    self->following_ =
        SetWindowSubclass(parent, &WebViewHostWindow::parent_subclass, subclass_id_of(self.get()),
                          reinterpret_cast<DWORD_PTR>(self.get())) != FALSE;
    return self;
}

WebViewHostWindow::~WebViewHostWindow() {
    // Handlers are dropped first so that no callback runs while the subclass is removed and the
    // window destroyed.
    resized_ = nullptr;
    parent_moved_ = nullptr;
    parent_focused_ = nullptr;
    if (following_) {
        // The same procedure and id as in create are needed to find this host's subclass.
        RemoveWindowSubclass(parent_, &WebViewHostWindow::parent_subclass, subclass_id_of(this));
    }
    if (window_ != nullptr) {
        // window_ is cleared and the user data zeroed before DestroyWindow, detaching the object
        // from the messages that destruction sends.
        HWND window = std::exchange(window_, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

void WebViewHostWindow::on_resize(std::function<void(const RECT&)> handler) {
    resized_ = std::move(handler);
}

void WebViewHostWindow::on_parent_moved(std::function<void()> handler) {
    parent_moved_ = std::move(handler);
}

void WebViewHostWindow::on_parent_focused(std::function<void()> handler) {
    parent_focused_ = std::move(handler);
}

LRESULT CALLBACK WebViewHostWindow::procedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
    // A message for which no owner is found gets default handling.
    auto* self = window_owner<WebViewHostWindow>(window, message, lparam);
    if (self == nullptr) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Recording the handle here makes handle() valid while the remaining creation messages are
    // handled.
    if (message == WM_NCCREATE) {
        self->window_ = window;
    }
    return guard_callback([&]() -> LRESULT {
        switch (message) {
            case WM_SIZE:
                if (self->resized_) {
                    RECT client{};
                    GetClientRect(window, &client);
                    // A copy: the handler may replace itself while it runs.
                    const std::function<void(const RECT&)> resized = self->resized_;
                    resized(client);
                }
                // WM_SIZE ends here and does not reach DefWindowProcW.
                return 0;
            case WM_NCDESTROY:
                // The parent went first and took its children along.
                SetWindowLongPtrW(window, GWLP_USERDATA, 0);
                self->window_ = nullptr;
                break;
            default:
                break;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    });
}

LRESULT CALLBACK WebViewHostWindow::parent_subclass(HWND parent, UINT message, WPARAM wparam,
                                                    LPARAM lparam, UINT_PTR id, DWORD_PTR data) {
    return guard_callback([&]() -> LRESULT {
        // data is the host pointer that create handed to SetWindowSubclass.
        auto* self = reinterpret_cast<WebViewHostWindow*>(data);
        switch (message) {
            case WM_SIZE: {
                // The parent's own handling runs first. The host is then stretched to the new
                // client size at (0, 0): for example, a 1280×720 client gives a 1280×720 host.
                const LRESULT result = DefSubclassProc(parent, message, wparam, lparam);
                if (self->window_ != nullptr) {
                    RECT client{};
                    GetClientRect(parent, &client);
                    SetWindowPos(self->window_, nullptr, 0, 0, client.right, client.bottom,
                                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
                }
                return result;
            }
            case WM_MOVE:
            case WM_SETFOCUS: {
                // Default processing runs first, so the handler sees the parent already moved or
                // focused.
                const LRESULT result = DefSubclassProc(parent, message, wparam, lparam);
                // A copy: the handler may replace itself while it runs.
                if (const std::function<void()> handler =
                        message == WM_MOVE ? self->parent_moved_ : self->parent_focused_) {
                    handler();
                }
                return result;
            }
            case WM_NCDESTROY:
                // The subclass removes itself as the parent goes. following_ turns false so the
                // destructor does not remove it a second time.
                RemoveWindowSubclass(parent, &WebViewHostWindow::parent_subclass, id);
                self->following_ = false;
                return DefSubclassProc(parent, message, wparam, lparam);
            default:
                return DefSubclassProc(parent, message, wparam, lparam);
        }
    });
}

}  // namespace kandrel::win32
