/*
 * Carries small tagged byte messages to a window in another process through WM_COPYDATA.
 * create_handover_window registers a class and creates a hidden window, passing the receiver's
 * address as its creation parameter. handover_procedure stores that address in the window's user
 * data on WM_CREATE, hands each WM_COPYDATA's tag and bytes to it, and clears it on WM_DESTROY. A
 * sending process finds the window by class and title with find_handover_window and calls
 * send_handover, which waits until the window's procedure returns or the timeout passes.
 */
#include "src/backends/win32/system/handover_window.hpp"

#include <windows.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "src/backends/win32/system/callback_guard.hpp"
#include "src/backends/win32/system/handle_values.hpp"
#include "src/backends/win32/system/wide_text.hpp"
#include "src/backends/win32/system/win32_error.hpp"

namespace kandrel::win32 {

namespace {

constexpr DWORD handover_ex_style =
    WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;

LRESULT CALLBACK handover_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE: {
            // lpCreateParams is the last argument given to CreateWindowExW, the receiver's
            // address; storing it here lets every later message find the receiver.
            const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
            return 0;
        }
        case WM_COPYDATA: {
            auto* receiver = reinterpret_cast<platform::HandoverReceiver*>(
                GetWindowLongPtrW(window, GWLP_USERDATA));
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
            // Nothing is delivered unless the user data holds a receiver that tests true and the
            // message carries a data block.
            if (receiver != nullptr && *receiver && data != nullptr) {
                // Foreign bytes: exactly the cbData the sender declared, none without lpData.
                const std::span<const std::uint8_t> bytes =
                    data->lpData == nullptr
                        ? std::span<const std::uint8_t>{}
                        : std::span<const std::uint8_t>{
                              static_cast<const std::uint8_t*>(data->lpData), data->cbData};
                return guard_callback([&]() -> LRESULT {
                    (*receiver)(static_cast<std::uint64_t>(data->dwData), bytes);
                    return 1;
                });
            }
            // The answer is 1 whether or not anything was delivered.
            return 1;
        }
        case WM_DESTROY:
            // The receiver goes with the object that owns it, right after the window.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

class Win32HandoverWindow final : public platform::HandoverWindow {
  public:
    explicit Win32HandoverWindow(std::unique_ptr<platform::HandoverReceiver> receiver)
        : receiver_{std::move(receiver)} {}
    // The window is destroyed here in the body, before receiver_ is released as a member, so
    // WM_DESTROY clears the user data while the receiver still exists.
    ~Win32HandoverWindow() override {
        if (window_ != nullptr) {
            DestroyWindow(window_);
        }
    }

    std::unique_ptr<platform::HandoverReceiver> receiver_;
    HWND window_{nullptr};
};

}  // namespace

std::optional<platform::HandoverTarget> find_handover_window(std::string_view class_name,
                                                             std::string_view title) {
    const std::wstring wide_class = to_wide(class_name);
    const std::wstring wide_title = to_wide(title);
    HWND found = FindWindowW(wide_class.c_str(), wide_title.c_str());
    if (found == nullptr) {
        return std::nullopt;
    }
    return platform::HandoverTarget{reinterpret_cast<std::uintptr_t>(found)};
}

void send_handover(platform::HandoverTarget target, std::uint64_t tag,
                   std::span<const std::uint8_t> payload, std::chrono::milliseconds timeout) {
    // cbData is a DWORD, so a longer payload would not fit its length field; such a payload is
    // dropped.
    if (payload.size() > std::numeric_limits<DWORD>::max()) {
        return;
    }
    COPYDATASTRUCT data{};
    data.dwData = static_cast<ULONG_PTR>(tag);
    data.cbData = static_cast<DWORD>(payload.size());
    // The system copies the bytes across; the receiver never writes them.
    data.lpData = const_cast<std::uint8_t*>(payload.data());
    // The timeout is clamped into UINT's range: -5 ms becomes 0, and a count beyond UINT's range
    // becomes its largest value.
    const auto bound = static_cast<UINT>(std::clamp<std::chrono::milliseconds::rep>(
        timeout.count(), 0, std::numeric_limits<UINT>::max()));
    DWORD_PTR result = 0;
    SendMessageTimeoutW(reinterpret_cast<HWND>(target.handle), WM_COPYDATA, 0,
                        reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG | SMTO_BLOCK, bound,
                        &result);
}

platform::PlatformResult<std::unique_ptr<platform::HandoverWindow>> create_handover_window(
    std::string_view class_name, std::string_view title, platform::HandoverReceiver receiver) {
    const std::wstring wide_class = to_wide(class_name);
    const std::wstring wide_title = to_wide(title);
    WNDCLASSEXW handover_class{};
    handover_class.cbSize = sizeof handover_class;
    handover_class.lpfnWndProc = &handover_procedure;
    handover_class.hInstance = this_module();
    handover_class.lpszClassName = wide_class.c_str();
    // A class left registered by an earlier call is reused, so the function can run more than once
    // with the same class name.
    if (RegisterClassExW(&handover_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return std::unexpected(last_error());
    }
    // The receiver sits in its own allocation, whose address is passed to the window and stays
    // fixed for the owner's life.
    auto owner = std::make_unique<Win32HandoverWindow>(
        std::make_unique<platform::HandoverReceiver>(std::move(receiver)));
    HWND window = CreateWindowExW(handover_ex_style, wide_class.c_str(), wide_title.c_str(), 0, 0,
                                  0, 0, 0, nullptr, nullptr, this_module(), owner->receiver_.get());
    if (window == nullptr) {
        return std::unexpected(last_error());
    }
    // window_ is set only on success, so after a failed creation the destructor has nothing to
    // destroy.
    owner->window_ = window;
    SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP | WS_VISIBLE));
    return owner;
}

}  // namespace kandrel::win32
