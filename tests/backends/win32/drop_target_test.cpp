// The shell's drop target turns a drag into the window's drag events: the file list of the
// data object as UTF-8 paths and the cursor in client coordinates; and the window's DPI change
// becomes its scale event.

// clang-format off
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>
// clang-format on

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "context/window/main_window_definition.hpp"
#include "src/backends/win32/system/com_object.hpp"
#include "src/backends/win32/system/shell_drop_target.hpp"
#include "src/backends/win32/system/top_level_window.hpp"
#include "tests/backends/win32/check.hpp"
#include "tests/backends/win32/test_support.hpp"

namespace {

using kandrel::platform::Dragged;
using kandrel::platform::DragKind;
using kandrel::win32::testing::check;
using kandrel::win32::testing::check_equal;

// A data object of our own, as another program's drag would bring it: a file list (CF_HDROP)
// of the given paths, or nothing at all.
class FileListObject final : public kandrel::win32::ComObject<IDataObject> {
  public:
    // With has_files false, the object refuses every file-list request, as a drag carrying only
    // other formats would.
    explicit FileListObject(std::vector<std::wstring> paths, bool has_files = true)
        : paths_{std::move(paths)}, has_files_{has_files} {}

    // Only a CF_HDROP request that accepts a global memory handle is served. Anything else gets
    // DV_E_FORMATETC, which the reader must treat as a drag with no files.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!has_files_ || format->cfFormat != CF_HDROP || (format->tymed & TYMED_HGLOBAL) == 0) {
            return DV_E_FORMATETC;
        }
        std::wstring list;
        for (const std::wstring& path : paths_) {
            list += path;
            list += L'\0';
        }
        // The list ends with an empty name; an empty list still ends in two NULs, as the
        // system's readers look one character past the first.
        list += paths_.empty() ? std::wstring(2, L'\0') : std::wstring(1, L'\0');
        // The block is a DROPFILES header followed, at offset pFiles, by the names: for {"a", "b"}
        // that is "a\0b\0\0", and for an empty list "\0\0".
        const SIZE_T bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
        // GHND makes the block movable and zero-filled, so the header fields not set below stay
        // zero.
        HGLOBAL memory = GlobalAlloc(GHND, bytes);
        if (memory == nullptr) {
            return E_OUTOFMEMORY;
        }
        auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
        header->pFiles = sizeof(DROPFILES);
        // fWide tells the reader that the names are UTF-16.
        header->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(),
                    list.size() * sizeof(wchar_t));
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        // With no release object, the receiver owns the block and frees it along with the medium.
        medium->pUnkForRelease = nullptr;
        // Counts successful handouts, so a test can tell how often the list was fetched.
        ++handed_out;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return has_files_ && format->cfFormat == CF_HDROP ? S_OK : DV_E_FORMATETC;
    }
    // The output's device pointer is cleared even though the call fails.
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

    // Public, so the test can read it after the object has passed through the code under test.
    int handed_out{0};

  private:
    std::vector<std::wstring> paths_;
    bool has_files_;
};

std::string joined(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) {
        text += "[" + path + "]";
    }
    return text;
}

// Renders a report as "kind [path]... x,y". The kind's integer value indexes the names in the
// order enter, over, drop, leave. A report with no paths leaves two spaces, as in "over  -3,470".
std::string described(const Dragged& drag) {
    static const char* const kinds[] = {"enter", "over", "drop", "leave"};
    std::ostringstream text;
    text << kinds[static_cast<int>(drag.kind)] << " " << joined(drag.paths) << " "
         << drag.position.x << "," << drag.position.y;
    return text.str();
}

// The names mix spaces, non-ASCII characters and a UNC path; each must come out as UTF-8, in the
// list's order.
KANDREL_TEST(dragged_paths_come_from_the_file_list_as_utf8) {
    auto* files = new FileListObject{
        {L"C:\\a b\\x.txt", L"C:\\\u00e9t\u00e9\\\u4e8b.png", L"\\\\server\\share\\y"}};
    check_equal(joined(kandrel::win32::dragged_paths(files)),
                std::string{"[C:\\a b\\x.txt][C:\\\xC3\xA9t\xC3\xA9\\\xE4\xBA\x8B.png]"
                            "[\\\\server\\share\\y]"},
                "paths");
    // dragged_paths must fetch the list from the data object in a single GetData call.
    check_equal(files->handed_out, 1, "the list is asked for once");
    files->Release();

    // An empty list, an object without a file list and a null data object all give no paths rather
    // than an error.
    auto* empty = new FileListObject{{}};
    check_equal(kandrel::win32::dragged_paths(empty).size(), std::size_t{0}, "an empty list");
    empty->Release();
    auto* text_only = new FileListObject{{L"C:\\x"}, false};
    check_equal(kandrel::win32::dragged_paths(text_only).size(), std::size_t{0},
                "a drag without files");
    text_only->Release();
    check_equal(kandrel::win32::dragged_paths(nullptr).size(), std::size_t{0}, "no data object");
}

// The system asks the target for its interface by the identifier it declares.
KANDREL_TEST(the_drop_target_answers_for_the_systems_drop_target_interface) {
    // No window and no callback are needed just to ask for interfaces.
    const auto target = kandrel::win32::make_reporting_drop_target(nullptr, nullptr);
    if (!check(static_cast<bool>(target), "the target is made")) {
        return;
    }
    void* found = nullptr;
    // The answer must be the target object itself. QueryInterface adds a reference, which is
    // dropped below.
    check(target->QueryInterface(IID_IDropTarget, &found) == S_OK &&
              found == static_cast<void*>(target.get()),
          "IDropTarget is answered");
    if (found != nullptr) {
        static_cast<IUnknown*>(found)->Release();
    }
    found = nullptr;
    check(target->QueryInterface(IID_IDataObject, &found) == E_NOINTERFACE && found == nullptr,
          "another interface is refused");
}

// Plays a drag session through the four OLE calls and checks each report as text.
KANDREL_TEST(the_drop_target_reports_each_drag_in_client_coordinates) {
    auto window = kandrel::win32::TopLevelWindow::create(
        kandrel::window::make_main_window_definition("Kandrel"));
    if (!check(window.has_value(), "the window is created")) {
        return;
    }
    const HWND client = (*window)->handle();
    // Moving the window to 120,80 makes screen and client coordinates differ, so a missing
    // conversion would show in the reports.
    SetWindowPos(client, nullptr, 120, 80, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
    std::vector<std::string> seen;
    auto target = kandrel::win32::make_reporting_drop_target(
        client, [&](const Dragged& drag) { seen.push_back(described(drag)); });
    if (!check(target != nullptr, "the target is made")) {
        return;
    }
    // Turns a client point into the screen POINTL that the OLE calls pass, so each report should
    // give back the original client point.
    const auto screen = [&](LONG x, LONG y) {
        POINT point{x, y};
        ClientToScreen(client, &point);
        return POINTL{point.x, point.y};
    };
    auto* files = new FileListObject{{L"C:\\in\\a.txt", L"D:\\b"}};
    // The source offers both move and copy; the target narrows the effect to copy.
    DWORD effect = DROPEFFECT_MOVE | DROPEFFECT_COPY;
    check_equal(target->DragEnter(files, MK_LBUTTON, screen(15, 25), &effect), S_OK, "enter");
    check_equal(effect, DWORD{DROPEFFECT_COPY}, "taken as a copy");
    // The point may lie outside the client area, here left of it, and is reported unclamped as -3.
    check_equal(target->DragOver(MK_LBUTTON, screen(-3, 470), &effect), S_OK, "over");
    check_equal(target->DragLeave(), S_OK, "leave");
    check_equal(target->DragEnter(files, MK_LBUTTON, screen(0, 0), &effect), S_OK, "enter");
    check_equal(target->Drop(files, 0, screen(639, 479), &effect), S_OK, "drop");
    // Refused, and so not reported.
    check_equal(target->DragOver(0, screen(1, 1), nullptr), E_POINTER, "no effect to write");
    files->Release();

    // Over and leave reports carry no paths, and leave reports 0,0. The refused DragOver adds
    // nothing, so five reports are expected.
    const std::vector<std::string> expected = {"enter [C:\\in\\a.txt][D:\\b] 15,25", "over  -3,470",
                                               "leave  0,0", "enter [C:\\in\\a.txt][D:\\b] 0,0",
                                               "drop [C:\\in\\a.txt][D:\\b] 639,479"};
    check_equal(seen.size(), expected.size(), "reports");
    for (std::size_t i = 0; i < seen.size() && i < expected.size(); ++i) {
        check_equal(seen[i], expected[i], "report");
    }
}

// The window's own event handler receives drags passed to report_event, and the scale change that
// follows WM_DPICHANGED.
KANDREL_TEST(drags_and_dpi_changes_are_the_windows_own_events) {
    auto window = kandrel::win32::TopLevelWindow::create(
        kandrel::window::make_main_window_definition("Kandrel"));
    if (!check(window.has_value(), "the window is created")) {
        return;
    }
    std::vector<kandrel::platform::WindowEvent> events;
    (*window)->set_event_handler(
        [&](const kandrel::platform::WindowEvent& event) { events.push_back(event); });
    // The drag must reach the handler as the Dragged alternative of WindowEvent, equal to what was
    // reported.
    const Dragged drop{DragKind::Drop, {"C:\\x"}, {4, 5}};
    (*window)->report_event(drop);
    const Dragged* reached = events.empty() ? nullptr : std::get_if<Dragged>(&events.back());
    if (check(reached != nullptr, "a reported drag reaches the handler")) {
        check(*reached == drop, "as it was reported");
    }

    events.clear();
    // WM_DPICHANGED carries the new DPI in both halves of wParam and a suggested window rectangle
    // in lParam.
    RECT suggested{100, 100, 100 + 1200, 100 + 900};
    SendMessageW((*window)->handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    RECT area{};
    GetClientRect((*window)->handle(), &area);
    // The loop keeps the last ScaleChanged among whatever events the message raised.
    const kandrel::platform::ScaleChanged* scale = nullptr;
    for (const auto& event : events) {
        if (const auto* found = std::get_if<kandrel::platform::ScaleChanged>(&event)) {
            scale = found;
        }
    }
    if (check(scale != nullptr, "a scale event")) {
        // 144 / 96 = 1.5. The reported size is the client area after the window has taken its new
        // rectangle.
        check_equal(scale->scale_factor, 1.5, "144 dpi is a scale of 1.5");
        check_equal(scale->size.width, static_cast<std::uint32_t>(area.right), "client width");
        check_equal(scale->size.height, static_cast<std::uint32_t>(area.bottom), "client height");
    }
}

}  // namespace
