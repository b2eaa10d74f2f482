/*
 * Shows a task dialog saying a needed runtime is missing, with a clickable download address.
 * missing_runtime_text builds the content with link markup, and missing_runtime_dialog_config
 * wraps that content. show_missing_runtime_dialog converts the text to wide characters and runs
 * the dialog modally while a COM apartment is held.
 */
#include "src/backends/win32/system/missing_runtime_dialog.hpp"

#include <shellapi.h>

#include "src/backends/win32/system/com_apartment.hpp"
#include "src/backends/win32/system/handle_values.hpp"
#include "src/backends/win32/system/wide_text.hpp"

namespace kandrel::win32 {

namespace {

constexpr std::uint16_t error_icon = 0xFFFE;  // TD_ERROR_ICON

}  // namespace

HRESULT CALLBACK missing_runtime_dialog_callback(HWND, UINT notification, WPARAM, LPARAM lparam,
                                                 LONG_PTR) {
    // For a clicked link, lparam points to its address, which is the HREF text.
    if (notification == TDN_HYPERLINK_CLICKED && lparam != 0) {
        const auto* address = reinterpret_cast<const wchar_t*>(lparam);
        ShellExecuteW(nullptr, nullptr, address, nullptr, nullptr, SW_SHOWNORMAL);
    }
    return S_OK;
}

std::string missing_runtime_text() {
    // The address serves both as the link's target and as its visible text.
    const std::string address{runtime_download_address};
    return "Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it from "
           "<A HREF=\"" +
           address + "\">" + address +
           "</A>\n\nYou may have it installed on another user account, but it is not available "
           "for this one.\n";
}

TASKDIALOGCONFIG missing_runtime_dialog_config(const wchar_t* content) noexcept {
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    config.pszWindowTitle = L"Error";
    config.pszMainIcon = int_resource(error_icon);
    config.pszContent = content;
    config.pfCallback = &missing_runtime_dialog_callback;
    return config;
}

void show_missing_runtime_dialog() noexcept {
    try {
        const ComApartment apartment;
        // content is declared before config and lives to the end of the block, so the pointer
        // config holds stays valid for the whole dialog.
        const std::wstring content = to_wide(missing_runtime_text());
        const TASKDIALOGCONFIG config = missing_runtime_dialog_config(content.c_str());
        TaskDialogIndirect(&config, nullptr, nullptr, nullptr);
    } catch (...) {
        // Out of memory for the text: the dialog is passed over like any dialog that fails.
    }
}

}  // namespace kandrel::win32
