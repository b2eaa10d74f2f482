/*
 * Each deleter is a noexcept struct wrapping one Win32 release call and is paired with
 * std::unique_ptr over the handle's pointee type, so the handle is released when its owner is
 * destroyed or reset. std::unique_ptr calls the deleter only for a non-null pointer, so an empty
 * owner releases nothing. Ownership moves but never copies.
 */
#pragma once
// Owners of the Win32 handles this layer keeps: each releases its handle exactly once.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace kandrel::win32 {

struct CloseHandleDeleter {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
struct FreeLibraryDeleter {
    void operator()(HMODULE module) const noexcept { FreeLibrary(module); }
};
struct DestroyIconDeleter {
    void operator()(HICON icon) const noexcept { DestroyIcon(icon); }
};
// Brushes, bitmaps and regions are all released by DeleteObject; separate deleters keep each alias
// bound to its own handle type.
struct DeleteBrushDeleter {
    void operator()(HBRUSH brush) const noexcept { DeleteObject(brush); }
};
struct DeleteBitmapDeleter {
    void operator()(HBITMAP bitmap) const noexcept { DeleteObject(bitmap); }
};
struct DeleteRegionDeleter {
    void operator()(HRGN region) const noexcept { DeleteObject(region); }
};
struct RegCloseKeyDeleter {
    void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
struct UnhookDeleter {
    void operator()(HHOOK hook) const noexcept { UnhookWindowsHookEx(hook); }
};

using UniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseHandleDeleter>;
using UniqueModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, FreeLibraryDeleter>;
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, DestroyIconDeleter>;
using UniqueBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, DeleteBrushDeleter>;
using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteBitmapDeleter>;
using UniqueRegion = std::unique_ptr<std::remove_pointer_t<HRGN>, DeleteRegionDeleter>;
using UniqueRegistryKey = std::unique_ptr<std::remove_pointer_t<HKEY>, RegCloseKeyDeleter>;
using UniqueHook = std::unique_ptr<std::remove_pointer_t<HHOOK>, UnhookDeleter>;

}  // namespace kandrel::win32
