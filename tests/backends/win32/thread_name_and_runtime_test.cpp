// Thread naming as the system sees it, the WebView2 runtime check against stand-in loaders, and
// the missing-runtime dialog: its text, its configuration and the COM apartment it runs in.

#include <objbase.h>
#include <windows.h>

#include <string>
#include <thread>

#include "src/backends/win32/system/com_apartment.hpp"
#include "src/backends/win32/system/missing_runtime_dialog.hpp"
#include "src/backends/win32/system/module_function.hpp"
#include "src/backends/win32/system/wide_text.hpp"
#include "src/backends/win32/webview2/web_view_runtime.hpp"
#include "support/fatal/thread_name.hpp"
#include "tests/backends/win32/check.hpp"
#include "tests/backends/win32/test_support.hpp"

namespace {

using kandrel::win32::testing::check;
using kandrel::win32::testing::check_equal;

// `GetThreadDescription` is looked up at run time, so the test still runs where kernel32 has no
// such export. In that case, or on failure, the result is nullopt.
std::optional<std::string> system_description() {
    using GetDescriptionFn = HRESULT WINAPI(HANDLE, PWSTR*);
    auto* get_description = kandrel::win32::loaded_module_function<GetDescriptionFn>(
        L"kernel32.dll", "GetThreadDescription");
    if (get_description == nullptr) {
        return std::nullopt;
    }
    wchar_t* text = nullptr;
    if (FAILED(get_description(GetCurrentThread(), &text)) || text == nullptr) {
        return std::nullopt;
    }
    std::string description = kandrel::win32::to_utf8(text);
    // The description the system hands out is released with `LocalFree`, as that call requires.
    LocalFree(text);
    return description;
}

KANDREL_TEST(thread_names_reach_the_system) {
    std::string recorded;
    std::optional<std::string> described;
    bool has_call = false;
    // The name is set on a new thread. This keeps the test thread's own name untouched and lets
    // the later thread at 237 start without one.
    std::thread named{[&] {
        constexpr std::string_view name = "generated corvel context creation";
        kandrel::fatal::set_current_thread_name(name);
        kandrel::fatal::describe_current_thread(name);
        recorded = std::string{kandrel::fatal::current_thread_name()};
        // The system-side check runs only when `SetThreadDescription` exists. The `void()` type
        // serves only the null test and is never called.
        has_call = kandrel::win32::loaded_module_function<void()>(
                       L"kernel32.dll", "SetThreadDescription") != nullptr;
        described = system_description();
    }};
    named.join();
    check_equal(recorded, std::string{"generated corvel context creation"}, "the recorded name");
    // Without the system call the recorded name is still checked, but the system's description is
    // not compared.
    if (has_call) {
        check_equal(described.value_or("none"), std::string{"generated corvel context creation"},
                    "the system's description of the thread, in full");
    }
    std::string unnamed;
    std::thread plain{[&] { unnamed = std::string{kandrel::fatal::current_thread_name()}; }};
    plain.join();
    // "<unnamed>" is what `current_thread_name` answers for a thread that was never named.
    check_equal(unnamed, std::string{"<unnamed>"}, "a thread without a name");
}

// Runs the check with one stand-in loader's folder on the DLL search path.
bool detect_with_loader(const wchar_t* folder) {
    // The path is cut after its last backslash, leaving the test program's folder with its
    // trailing separator, and the loader's subfolder name is appended.
    std::wstring path = kandrel::win32::testing::own_path();
    path.resize(path.find_last_of(L'\\') + 1);
    path += folder;
    // A null cookie means the folder was not added, so there is nothing to remove afterwards.
    DLL_DIRECTORY_COOKIE cookie = AddDllDirectory(path.c_str());
    const bool found = kandrel::win32::detect_web_view_runtime();
    // The folder is removed again so that the next call does not find this loader. The final check
    // at 263 depends on this.
    if (cookie != nullptr) {
        RemoveDllDirectory(cookie);
    }
    return found;
}

KANDREL_TEST(web_view_runtime_is_found_only_when_the_loader_says_so) {
    // Before any loader folder is added, the check must find nothing.
    check(!kandrel::win32::detect_web_view_runtime(), "no loader: no runtime");
    check(detect_with_loader(L"loader-installed"), "a loader that reports a runtime");
    check(!detect_with_loader(L"loader-missing"), "a loader that reports none");
    check(!detect_with_loader(L"loader-null-version"), "a loader that succeeds with no version");
    check(!detect_with_loader(L"loader-empty-version"),
          "a loader that succeeds with an empty version");
    check(!detect_with_loader(L"loader-without-export"), "a loader without the call");
    // After every folder has been removed the runtime is no longer found, so no loader from an
    // earlier check is still in use.
    check(!kandrel::win32::detect_web_view_runtime(), "each check loads the loader anew");
}

KANDREL_TEST(missing_runtime_dialog_text_links_the_download_page) {
    const std::string address{kandrel::win32::runtime_download_address};
    check_equal(kandrel::win32::missing_runtime_text(),
                "Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it "
                "from <A HREF=\"" +
                    address + "\">" + address +
                    "</A>\n\nYou may have it installed on another user account, but it is not "
                    "available for this one.\n",
                "content text");
    // The download address must be https, whatever else it is.
    check(address.starts_with("https://"), "an https address");
}

KANDREL_TEST(missing_runtime_dialog_config_asks_for_links_cancellation_the_icon_and_ok) {
    const wchar_t* content = L"content";
    const TASKDIALOGCONFIG config = kandrel::win32::missing_runtime_dialog_config(content);
    // `TaskDialogIndirect` requires `cbSize` to equal the structure's size.
    check_equal(config.cbSize, static_cast<UINT>(sizeof config), "cbSize");
    check(config.hwndParent == nullptr && config.hInstance == nullptr, "no owner, no instance");
    // Without the first flag the link shows as raw markup; without the second Escape and the
    // close button do nothing.
    check_equal(static_cast<unsigned>(config.dwFlags),
                static_cast<unsigned>(TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION),
                "flags: hyperlinks and cancellation, nothing else");
    check_equal(static_cast<unsigned>(config.dwCommonButtons),
                static_cast<unsigned>(TDCBF_OK_BUTTON), "OK is the one common button");
    check(config.pszWindowTitle != nullptr && std::wstring_view{config.pszWindowTitle} == L"Error",
          "title \"Error\"");
    check(config.pszMainIcon == TD_ERROR_ICON, "the standard error icon");
    check(config.pszMainInstruction == nullptr, "no main instruction");
    check(config.pszContent == content, "the content given");
    check(config.cButtons == 0 && config.pButtons == nullptr && config.nDefaultButton == 0,
          "no custom buttons");
    check(config.cRadioButtons == 0 && config.pRadioButtons == nullptr, "no radio buttons");
    check(config.pszVerificationText == nullptr && config.pszExpandedInformation == nullptr &&
              config.pszFooter == nullptr,
          "no verification, expandable or footer text");
    check_equal(static_cast<unsigned>(config.cxWidth), 0U, "default width");
    check(config.pfCallback == &kandrel::win32::missing_runtime_dialog_callback,
          "the dialog's callback");
    // The callback is called directly with a null window. Each notification other than a link
    // click must answer S_OK and take no action of its own.
    check(config.pfCallback(nullptr, TDN_CREATED, 0, 0, 0) == S_OK &&
              config.pfCallback(nullptr, TDN_BUTTON_CLICKED, IDOK, 0, 0) == S_OK,
          "other notifications are answered S_OK and close nothing themselves");
    // An `lParam` of 0 means the link notification carries no address, so nothing may be opened.
    check(config.pfCallback(nullptr, TDN_HYPERLINK_CLICKED, 0, 0, 0) == S_OK,
          "a link notification without an address opens nothing and is answered S_OK");
}

// The apartment a thread is in, or none.
std::string apartment_of_thread() {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    // The apartment type reports `CO_E_NOTINITIALIZED` when the thread has not initialized COM.
    const HRESULT got = CoGetApartmentType(&type, &qualifier);
    if (got == CO_E_NOTINITIALIZED) {
        return "none";
    }
    if (FAILED(got)) {
        return "unknown";
    }
    // Both the single-threaded and the main single-threaded apartment count as "single"; every
    // other apartment type counts as "multi".
    return type == APTTYPE_STA || type == APTTYPE_MAINSTA ? "single" : "multi";
}

KANDREL_TEST(com_apartment_is_single_threaded_for_its_life_and_left_after) {
    std::string before;
    std::string during;
    std::string after;
    std::string nested;
    bool entered = false;
    // A new thread starts outside any COM apartment, which makes the "none" before and after
    // meaningful.
    std::thread fresh{[&] {
        before = apartment_of_thread();
        {
            const kandrel::win32::ComApartment apartment;
            entered = apartment.entered();
            during = apartment_of_thread();
            {
                // A nested `ComApartment` on the same thread must leave the outer apartment in
                // place when it ends; `nested` checks this.
                const kandrel::win32::ComApartment again;
                (void)again;
            }
            nested = apartment_of_thread();
        }
        after = apartment_of_thread();
    }};
    fresh.join();
    check_equal(before, std::string{"none"}, "a new thread is in no apartment");
    check(entered, "the apartment is entered");
    check_equal(during, std::string{"single"}, "a single-threaded apartment while it lives");
    check_equal(nested, std::string{"single"}, "a nested one leaves the outer in place");
    check_equal(after, std::string{"none"}, "and left again after");

    std::string kept;
    bool entered_multi = true;
    std::thread multi{[&] {
        // The thread joins the multithreaded apartment first. The test then expects `ComApartment`
        // to report that it did not enter and to leave the thread where it is.
        const HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        {
            const kandrel::win32::ComApartment apartment;
            entered_multi = apartment.entered();
        }
        kept = apartment_of_thread();
        // `CoUninitialize` is called only when this thread's own `CoInitializeEx` succeeded, so
        // the counts stay balanced.
        if (SUCCEEDED(joined)) {
            CoUninitialize();
        }
    }};
    multi.join();
    check(!entered_multi, "a thread of the multithreaded apartment is not moved");
    check_equal(kept, std::string{"multi"}, "and stays in it");
}

}  // namespace
