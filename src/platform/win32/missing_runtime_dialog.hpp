#pragma once

#include <string>
#include <string_view>

namespace kandrel::win32 {

// Where the user gets the WebView2 runtime.
inline constexpr std::string_view runtime_download_address =
    "https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

// The dialog's content text, with the download page as a task-dialog hyperlink whose address and
// link text are both the page's address.
[[nodiscard]] std::string missing_runtime_text();

// One TaskDialogIndirect: no owner, title "Error", the error icon, OK only, hyperlinks and
// cancellation on. A click on the link opens it with ShellExecuteW and leaves the dialog open.
// Returns when the dialog is closed, by OK, Escape or its close button alike; a dialog that
// cannot be shown is passed over.
void show_missing_runtime_dialog() noexcept;

}  // namespace kandrel::win32
