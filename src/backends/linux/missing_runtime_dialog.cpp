/*
 * Composes the missing-runtime message and chooses how it reaches the user. missing_runtime_text
 * renders one text with its link as plain, Pango or HTML markup, and plan_missing_runtime_notice
 * picks the first dialog program that locate finds for the kind of display and builds its command
 * line with the markup that program reads, or falls back to standard error when there is no
 * display.
 */
#include "src/backends/linux/missing_runtime_dialog.hpp"

namespace kandrel::linux_platform {

std::string missing_runtime_text(LinkMarkup markup) {
    const std::string address{runtime_download_address};
    // Pango and HTML use the same anchor form; they differ only in how line feeds are written
    // further down.
    const std::string link =
        markup == LinkMarkup::plain ? address : "<a href=\"" + address + "\">" + address + "</a>";
    std::string text =
        "Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it from " +
        link +
        "\n\nYou may have it installed on another user account, but it is not available for this "
        "one.\n";
    if (markup != LinkMarkup::html) {
        return text;
    }
    std::string html;
    // Each line feed becomes "<br>", e.g. "a\n\nb" gives "a<br><br>b"; every other character is
    // copied as it is.
    for (char c : text) {
        if (c == '\n') {
            html += "<br>";
        } else {
            html.push_back(c);
        }
    }
    return html;
}

MissingRuntimeNotice plan_missing_runtime_notice(
    bool x11_display, bool wayland_display,
    const std::function<std::optional<std::string>(std::string_view)>& locate) {
    if (!x11_display && !wayland_display) {
        return {{}, missing_runtime_text(LinkMarkup::plain)};
    }
    if (auto zenity = locate("zenity")) {
        return {{*zenity, "--error", "--title=Error", "--no-wrap",
                 "--text=" + missing_runtime_text(LinkMarkup::pango)},
                std::nullopt};
    }
    if (auto kdialog = locate("kdialog")) {
        return {{*kdialog, "--title", "Error", "--error", missing_runtime_text(LinkMarkup::html)},
                std::nullopt};
    }
    // xmessage is tried only on X11, so a Wayland-only session with neither zenity nor kdialog
    // gets an empty notice.
    if (x11_display) {
        if (auto xmessage = locate("xmessage")) {
            return {{*xmessage, "-title", "Error", "-center", "-buttons", "OK:0",
                     missing_runtime_text(LinkMarkup::plain)},
                    std::nullopt};
        }
    }
    return {};
}

}  // namespace kandrel::linux_platform
