#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kandrel::linux_platform {

// Where the missing-runtime message sends the user.
inline constexpr std::string_view runtime_download_address =
    "https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

// How the text marks its link up.
enum class LinkMarkup {
    plain,  // the address itself
    pango,  // <a href="...">...</a>, line feeds kept
    html,   // <a href="...">...</a>, line feeds as <br>
};

// The dialog's content text with the download link in the given markup.
[[nodiscard]] std::string missing_runtime_text(LinkMarkup markup);

// How the message reaches the user: a dialog program's command line, or a text for standard
// error.
struct MissingRuntimeNotice {
    std::vector<std::string> command;  // empty: no dialog
    std::optional<std::string> standard_error;
};

// With a desktop (a display), the first dialog program there is (zenity, kdialog, then
// xmessage on X11) titled "Error"; none there, nothing at all: the message never goes to
// standard error while a desktop is there. Without a desktop, standard error.
// `locate` finds a program by name.
[[nodiscard]] MissingRuntimeNotice plan_missing_runtime_notice(
    bool x11_display, bool wayland_display,
    const std::function<std::optional<std::string>(std::string_view)>& locate);

}  // namespace kandrel::linux_platform
