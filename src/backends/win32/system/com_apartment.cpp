/*
 * Enters a COM apartment on construction and pairs each successful entry with one CoUninitialize.
 */
#include "src/backends/win32/system/com_apartment.hpp"

#include <objbase.h>

namespace kandrel::win32 {

ComApartment::ComApartment() noexcept
    : entered_{
          SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))} {}

ComApartment::~ComApartment() {
    if (entered_) {
        CoUninitialize();
    }
}

}  // namespace kandrel::win32
