#pragma once
// Helpers the Win32 tests share.

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace kandrel::win32::testing {

// Serves the thread's messages until `done` holds or `limit` has passed; returns `done()`.
bool pump_until(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::milliseconds{5000});

// Serves what is queued now.
void pump_pending();

// The path of this test program.
[[nodiscard]] std::wstring own_path();

// A name no other test run shares: the prefix, the process id and a counter.
[[nodiscard]] std::string unique_name(std::string_view prefix);

}  // namespace kandrel::win32::testing
