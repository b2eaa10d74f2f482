#pragma once
// Waiting for one of the runtime's asynchronous answers on the event-loop thread, while the
// thread's other windows and posted requests go on being served.

#include <functional>

#include "src/platform/platform_error.hpp"

namespace kandrel::win32::webview2 {

// Takes the thread's messages (GetMessageA with no window filter, then TranslateMessage and
// DispatchMessageA) until `arrived` says the answer is in; it is asked before every wait. A quit
// message ends the wait with an error and is posted again, so that the event loop still sees
// it; a failure of the queue ends it with the system's error.
[[nodiscard]] platform::PlatformResult<void> await_completion(const std::function<bool()>& arrived);

}  // namespace kandrel::win32::webview2
