#include "src/platform/win32/shell_drop_target.hpp"

// clang-format off
#include <windows.h>
#include <ole2.h>
// clang-format on

#include <atomic>
#include <new>

namespace kandrel::win32 {

namespace {

// The system's IDropTarget declares no virtual destructor: the object is released through
// Release, never deleted through the interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Accepts every drag as a copy and does nothing with what is dropped.
class SwallowingDropTarget final : public IDropTarget {
  public:
    SwallowingDropTarget() = default;
    SwallowingDropTarget(const SwallowingDropTarget&) = delete;
    SwallowingDropTarget& operator=(const SwallowingDropTarget&) = delete;
    virtual ~SwallowingDropTarget() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID requested, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(requested, IID_IUnknown) || IsEqualIID(requested, IID_IDropTarget)) {
            *object = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return refs_.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        return accept(effect);
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        return accept(effect);
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        return accept(effect);
    }

  private:
    static HRESULT accept(DWORD* effect) noexcept {
        if (effect == nullptr) {
            return E_POINTER;
        }
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }

    std::atomic<ULONG> refs_{1};
};

#pragma GCC diagnostic pop

}  // namespace

ShellDropTargets::~ShellDropTargets() {
    revoke_all();
}

void ShellDropTargets::revoke_all() noexcept {
    for (HWND window : registered_) {
        if (IsWindow(window) != FALSE) {
            RevokeDragDrop(window);
        }
    }
    registered_.clear();
}

std::size_t ShellDropTargets::register_on_children(HWND host) {
    // Drop targets need OLE on this thread, not only the apartment the web view lives in; a
    // thread that has it already keeps it as it is.
    (void)OleInitialize(nullptr);
    auto* target = new (std::nothrow) SwallowingDropTarget{};
    if (target == nullptr) {
        return 0;
    }
    struct Walk {
        IDropTarget* target;
        std::vector<HWND>* registered;
    } walk{target, &registered_};
    const std::size_t before = registered_.size();
    EnumChildWindows(
        host,
        [](HWND child, LPARAM data) -> BOOL {
            auto* state = reinterpret_cast<Walk*>(data);
            if (FAILED(RegisterDragDrop(child, state->target))) {
                return TRUE;
            }
            try {
                state->registered->push_back(child);
                return TRUE;
            } catch (...) {
                // Out of memory: no exception crosses the system's frames.
                RevokeDragDrop(child);
                return FALSE;
            }
        },
        reinterpret_cast<LPARAM>(&walk));
    // Every registration holds a reference of its own.
    target->Release();
    return registered_.size() - before;
}

}  // namespace kandrel::win32
