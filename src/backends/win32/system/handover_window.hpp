#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "src/platform/platform_error.hpp"
#include "src/platform/single_instance.hpp"

namespace kandrel::win32 {

// FindWindowW with the class name and the title, among the desktop's top-level windows.
[[nodiscard]] std::optional<platform::HandoverTarget> find_handover_window(
    std::string_view class_name, std::string_view title);

// WM_COPYDATA with wParam 0 and a COPYDATASTRUCT of the tag (dwData), the payload's length
// (cbData) and the payload, sent with SendMessageTimeoutW: it waits until the receiving window
// procedure has returned, but no longer than `timeout`, and not at all when the system deems
// the receiver's thread hung (SMTO_ABORTIFHUNG); the sender's own thread takes no sent messages
// meanwhile (SMTO_BLOCK). The outcome is not reported. A payload of 4 GiB or more is not sent.
void send_handover(platform::HandoverTarget target, std::uint64_t tag,
                   std::span<const std::uint8_t> payload, std::chrono::milliseconds timeout);

// Registers the class `class_name` and creates the invisible hand-over window: extended styles
// WS_EX_NOACTIVATE, WS_EX_LAYERED, WS_EX_TOOLWINDOW and WS_EX_TRANSPARENT, style 0, at (0, 0) with
// no size, no parent and no menu, its user data (the receiver) as creation parameter; then its
// style becomes WS_POPUP | WS_VISIBLE. It never takes the focus, has no taskbar button and draws
// nothing. Every WM_COPYDATA is answered 1; the receiver gets the tag and the cbData bytes, on
// the thread that created the window. Destroying the object destroys the window and then
// releases the receiver.
[[nodiscard]] platform::PlatformResult<std::unique_ptr<platform::HandoverWindow>>
create_handover_window(std::string_view class_name, std::string_view title,
                       platform::HandoverReceiver receiver);

}  // namespace kandrel::win32
