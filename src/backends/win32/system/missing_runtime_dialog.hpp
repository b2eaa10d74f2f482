#pragma once

// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <string>
#include <string_view>

namespace kandrel::win32 {

// Where the user gets the WebView2 runtime.
inline constexpr std::string_view runtime_download_address =
    "https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

// The dialog's content text, with the download page as a task-dialog hyperlink whose address and
// link text are both the page's address.
[[nodiscard]] std::string missing_runtime_text();

// The dialog around `content`, which must outlive it: no owner or instance, title "Error", the
// error icon, no main instruction, OK as the only button, hyperlinks on (without them the link
// markup shows as text) and cancellation on (Escape and the close button end it like OK),
// default width, and missing_runtime_dialog_callback.
[[nodiscard]] TASKDIALOGCONFIG missing_runtime_dialog_config(const wchar_t* content) noexcept;

// The dialog's callback: a clicked link's address is opened with ShellExecuteW and the dialog
// stays open; every notification is answered with S_OK.
HRESULT CALLBACK missing_runtime_dialog_callback(HWND dialog, UINT notification, WPARAM wparam,
                                                 LPARAM lparam, LONG_PTR data);

// One TaskDialogIndirect with missing_runtime_dialog_config, on a thread in a single-threaded
// COM apartment for the time of the dialog (the link's handler may need it). Returns when the
// dialog is closed, by OK, Escape or its close button alike; a dialog that cannot be shown is
// passed over.
void show_missing_runtime_dialog() noexcept;

}  // namespace kandrel::win32
