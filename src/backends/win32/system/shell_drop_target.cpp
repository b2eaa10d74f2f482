/*
 * Implements a COM drop target that accepts every drag as a copy and hands each drag event, with
 * the dragged file paths and the point in the client window's coordinates, to a DragReport.
 * ShellDropTargets and every target it registered share the report through one shared_ptr, so
 * revoke_all can empty it and silence targets the system still holds. register_on_children makes
 * one target, registers it on each child window of the host, records the windows that took it and
 * gives back its own reference. dragged_paths reads the CF_HDROP list through FileList, which
 * releases the storage medium on every path.
 */
#include "src/backends/win32/system/shell_drop_target.hpp"

#include <shellapi.h>

#include <new>
#include <utility>

#include "src/backends/win32/system/com_object.hpp"
#include "src/backends/win32/system/wide_text.hpp"

namespace kandrel::win32 {

namespace {

// Accepts every drag as a copy and reports it; what is dropped goes no further than the report.
class ReportingDropTarget final : public ComObject<IDropTarget> {
  public:
    // client_ only converts screen points; the shared report can be emptied by revoke_all while
    // this target lives.
    ReportingDropTarget(HWND client, std::shared_ptr<DragReport> report)
        : client_{client}, report_{std::move(report)} {}

    // Key state and allowed effects are ignored; whatever the source allows, the answer is a copy.
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL point,
                                        DWORD* effect) override {
        return report({platform::DragKind::Enter, dragged_paths(data), client_point(point)},
                      effect);
    }
    // Only enter and drop read the data object; over and leave events carry no paths.
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL point, DWORD* effect) override {
        return report({platform::DragKind::Over, {}, client_point(point)}, effect);
    }
    // Leave has no cursor, so its position stays default.
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        deliver({platform::DragKind::Leave, {}, {}});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override {
        return report({platform::DragKind::Drop, dragged_paths(data), client_point(point)}, effect);
    }

  private:
    // The system gives screen coordinates.
    [[nodiscard]] platform::PhysicalPosition client_point(POINTL point) const noexcept {
        POINT inside{point.x, point.y};
        (void)ScreenToClient(client_, &inside);
        return {static_cast<std::int32_t>(inside.x), static_cast<std::int32_t>(inside.y)};
    }
    // A null effect pointer is refused before delivery, so such a call reports no event.
    HRESULT report(const platform::Dragged& drag, DWORD* effect) noexcept {
        if (effect == nullptr) {
            return E_POINTER;
        }
        *effect = DROPEFFECT_COPY;
        deliver(drag);
        return S_OK;
    }
    // No exception crosses the system's frames.
    void deliver(const platform::Dragged& drag) noexcept {
        try {
            // Both checks are needed: a target can be made without a report, and revoke_all
            // empties the shared one in place.
            if (report_ && *report_) {
                // A copy: the report may revoke the targets while it runs.
                const DragReport listener = *report_;
                listener(drag);
            }
        } catch (...) {
        }
    }

    HWND client_;
    std::shared_ptr<DragReport> report_;
};

// The file list of a data object; its storage is released on every path.
class FileList {
  public:
    // The list counts as held only when GetData succeeds with an HGLOBAL medium that has a handle;
    // otherwise drop() gives null and the destructor frees nothing.
    explicit FileList(IDataObject* data) {
        // lindex -1 asks for the data as a whole rather than one item of it.
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        held_ = data != nullptr && SUCCEEDED(data->GetData(&format, &medium_)) &&
                medium_.tymed == TYMED_HGLOBAL && medium_.hGlobal != nullptr;
    }
    FileList(const FileList&) = delete;
    FileList& operator=(const FileList&) = delete;
    ~FileList() {
        if (held_) {
            ReleaseStgMedium(&medium_);
        }
    }
    [[nodiscard]] HDROP drop() const {
        return held_ ? static_cast<HDROP>(medium_.hGlobal) : nullptr;
    }

  private:
    STGMEDIUM medium_{};
    bool held_{false};
};

}  // namespace

std::vector<std::string> dragged_paths(IDataObject* data) {
    std::vector<std::string> paths;
    const FileList files{data};
    const HDROP drop = files.drop();
    if (drop == nullptr) {
        return paths;
    }
    // The index 0xFFFFFFFF asks DragQueryFileW for the number of files rather than a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // With a null buffer the return is the name's length without its NUL; a zero length entry
        // is skipped.
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0) {
            continue;
        }
        // One more for the NUL that DragQueryFileW writes; e.g. a 12-character path gets a 13-wide
        // buffer and the copied count, 12, trims the NUL.
        std::wstring path(length + 1, L'\0');
        const UINT copied = DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(copied);
        paths.push_back(to_utf8(path));
    }
    return paths;
}

// This target gets a report of its own that no ShellDropTargets reaches, so revoke_all never
// empties it; null when allocation fails.
DropTargetPtr make_reporting_drop_target(HWND client, DragReport report) {
    auto shared = std::make_shared<DragReport>(std::move(report));
    return DropTargetPtr{new (std::nothrow) ReportingDropTarget{client, std::move(shared)}};
}

ShellDropTargets::~ShellDropTargets() {
    revoke_all();
}

void ShellDropTargets::revoke_all() noexcept {
    // Only windows that still exist are revoked; the list is cleared either way.
    for (HWND window : registered_) {
        if (IsWindow(window) != FALSE) {
            RevokeDragDrop(window);
        }
    }
    registered_.clear();
    // Emptied in place before the pointer is dropped, so every target still sharing it reports
    // nothing.
    if (report_) {
        *report_ = nullptr;
        report_.reset();
    }
}

std::size_t ShellDropTargets::register_on_children(HWND host, HWND client, DragReport report) {
    // Drop targets need OLE on this thread, not only the apartment the web view lives in; a
    // thread that has it already keeps it as it is.
    (void)OleInitialize(nullptr);
    // Made once and refilled on later calls, so targets registered by earlier calls report to the
    // newest listener too.
    if (!report_) {
        report_ = std::make_shared<DragReport>();
    }
    *report_ = std::move(report);
    // The reference this call holds is given back after the walk, once the registrations hold
    // theirs.
    auto* target = new (std::nothrow) ReportingDropTarget{client, report_};
    if (target == nullptr) {
        return 0;
    }
    struct Walk {
        IDropTarget* target;
        std::vector<HWND>* registered;
    } walk{target, &registered_};
    // Lets the return count only this call's registrations.
    const std::size_t before = registered_.size();
    EnumChildWindows(
        host,
        [](HWND child, LPARAM data) -> BOOL {
            auto* state = reinterpret_cast<Walk*>(data);
            // A child that refuses the target is passed over and the walk goes on.
            if (FAILED(RegisterDragDrop(child, state->target))) {
                return TRUE;
            }
            try {
                state->registered->push_back(child);
                return TRUE;
            } catch (...) {
                // Out of memory: no exception crosses the system's frames.
                RevokeDragDrop(child);
                // FALSE stops the walk, so the children after this one stay unregistered.
                return FALSE;
            }
        },
        reinterpret_cast<LPARAM>(&walk));
    // Every registration holds a reference of its own.
    target->Release();
    return registered_.size() - before;
}

}  // namespace kandrel::win32
