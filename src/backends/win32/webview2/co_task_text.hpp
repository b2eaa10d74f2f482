#pragma once
// Texts the runtime hands out: allocated with the COM task allocator, freed by whoever takes them.

// clang-format off
#include <windows.h>
#include <objbase.h>
// clang-format on

#include <memory>
#include <string>

#include "src/backends/win32/system/wide_text.hpp"

namespace kandrel::win32::webview2 {

struct CoTaskMemDeleter {
    void operator()(wchar_t* text) const noexcept { CoTaskMemFree(text); }
};
using CoTaskText = std::unique_ptr<wchar_t, CoTaskMemDeleter>;

// The text as UTF-8 (an unpaired surrogate becomes U+FFFD); empty for null.
[[nodiscard]] inline std::string utf8_of(const CoTaskText& text) {
    return text ? to_utf8(text.get()) : std::string{};
}

}  // namespace kandrel::win32::webview2
