#pragma once

#include <windows.h>

namespace kandrel::win32 {

// The calling thread in a single-threaded COM apartment for the object's life. ShellExecuteW
// may hand an address to a handler that is a COM object, which needs one.
class ComApartment {
  public:
    // Enters the apartment (OLE1 DDE off, as the shell's documentation asks); a thread already
    // in one stays there, one in the multithreaded apartment stays in that.
    ComApartment() noexcept;
    // Leaves again what the constructor entered.
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // Whether the constructor's call counted (a first entry, or one more on the same apartment).
    [[nodiscard]] bool entered() const noexcept { return entered_; }

  private:
    bool entered_;
};

}  // namespace kandrel::win32
