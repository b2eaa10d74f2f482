#pragma once
// The shell's drop target for the windows of a web view. The web view's own handling of external
// drops is off, so that a file dropped onto the window never navigates the page; the shell takes
// the drag instead, accepts it as a copy and reports it as the window's drag events: the paths of
// the dragged files (from the data object's file list) and the cursor in the client coordinates
// of the window the page fills.

// clang-format off
#include <windows.h>
#include <ole2.h>
// clang-format on

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/platform/window_event.hpp"

namespace kandrel::win32 {

// Event-loop thread, where the system calls the drop target.
using DragReport = std::function<void(const platform::Dragged&)>;

struct ComRelease {
    void operator()(IUnknown* object) const noexcept { object->Release(); }
};
using DropTargetPtr = std::unique_ptr<IDropTarget, ComRelease>;

// The paths of a data object's file list (CF_HDROP), in UTF-8; none when it holds no files.
[[nodiscard]] std::vector<std::string> dragged_paths(IDataObject* data);

// A drop target that reports each drag over `client`, or none when out of memory.
[[nodiscard]] DropTargetPtr make_reporting_drop_target(HWND client, DragReport report);

class ShellDropTargets {
  public:
    ShellDropTargets() = default;
    ShellDropTargets(const ShellDropTargets&) = delete;
    ShellDropTargets& operator=(const ShellDropTargets&) = delete;
    // Revokes every registration that is still in place.
    ~ShellDropTargets();

    // Event-loop thread. Registers the shell's drop target on every child window of `host`
    // (the web view's windows), reporting positions in the client coordinates of `client`. A
    // window that refuses it (another process's window, one that has a target already) is
    // passed over. Returns how many took it.
    std::size_t register_on_children(HWND host, HWND client, DragReport report);

    // Gives up every registration still in place; from now on nothing is reported, even by a
    // target that the system still holds.
    void revoke_all() noexcept;

  private:
    std::vector<HWND> registered_;
    std::shared_ptr<DragReport> report_;
};

}  // namespace kandrel::win32
