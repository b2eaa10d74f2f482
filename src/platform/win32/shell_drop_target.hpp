#pragma once
// The shell's drop target for the windows of a web view. The web view's own handling of external
// drops is off, so that a file dropped onto the window never navigates the page; the shell takes
// the drag instead. It has no window events for drags to report, so it accepts every drag and
// lets the drop go.

#include <windows.h>

#include <vector>

namespace kandrel::win32 {

class ShellDropTargets {
  public:
    ShellDropTargets() = default;
    ShellDropTargets(const ShellDropTargets&) = delete;
    ShellDropTargets& operator=(const ShellDropTargets&) = delete;
    // Revokes every registration that is still in place.
    ~ShellDropTargets();

    // Event-loop thread. Registers the shell's drop target on every child window of `host`
    // (the web view's windows). A window that refuses it (another process's window, one that
    // has a target already) is passed over. Returns how many took it.
    std::size_t register_on_children(HWND host);

    // Gives up every registration still in place.
    void revoke_all() noexcept;

  private:
    std::vector<HWND> registered_;
};

}  // namespace kandrel::win32
