#pragma once
// The installed runtime's client library and its environment-creation export: the one call
// through which Microsoft's loader starts the runtime, used here when that loader is absent. It is
// no part of the documented SDK; its name and arguments are as publicly described by the projects
// that start the runtime without Microsoft's loader, and they are kept in this file alone.

#include <windows.h>

#include <cstdint>

#include "src/backends/win32/webview2/webview2_interfaces.hpp"

namespace kandrel::win32::webview2 {

// The client library's place inside a runtime's version folder (x86-64 programs).
inline constexpr wchar_t runtime_client_library[] = L"EBWebView\\x64\\EmbeddedBrowserWebView.dll";

inline constexpr char runtime_client_entry_name[] = "CreateWebViewEnvironmentWithOptionsInternal";

// The export's second argument: which kind of runtime the library belongs to.
enum class RuntimeKind : std::int32_t { evergreen = 0, fixed_version = 1 };

// The first argument is always 1 (its meaning is not public); then the kind of runtime, the
// user-data folder (empty for the runtime's default), the options and the completion handler,
// which is called later on this thread as with Microsoft's loader.
using RuntimeClientEntryFn =
    HRESULT WINAPI(BOOL, RuntimeKind, LPCWSTR, ICoreWebView2EnvironmentOptions*,
                   ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
inline constexpr BOOL runtime_client_entry_flag = TRUE;

}  // namespace kandrel::win32::webview2
