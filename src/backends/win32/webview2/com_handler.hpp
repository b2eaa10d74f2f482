#pragma once
// Our implementation of the runtime's one-method callback interfaces (completion and event
// handlers): a reference-counted object that forwards Invoke to a C++ function.

// clang-format off
#include <windows.h>
#include <unknwn.h>
// clang-format on

#include <functional>
#include <new>
#include <utility>

#include "src/backends/win32/system/com_object.hpp"
#include "src/backends/win32/webview2/com_ptr.hpp"

namespace kandrel::win32::webview2 {

template <class Interface, class Signature = typename Interface::Signature>
class ComHandler;

// Invoke arrives on the thread that made the request.
template <class Interface, class... Args>
class ComHandler<Interface, HRESULT(Args...)> final : public ComObject<Interface> {
  public:
    using Function = std::move_only_function<HRESULT(Args...)>;

    explicit ComHandler(Function function) : function_{std::move(function)} {}

    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
        if (!function_) {
            return S_OK;
        }
        try {
            return function_(args...);
        } catch (...) {
            // An exception must not cross into the runtime's frames.
            return E_UNEXPECTED;
        }
    }

  private:
    Function function_;
};

// A new handler holding its first reference; empty when memory runs out.
template <class Interface, class Function>
[[nodiscard]] ComPtr<Interface> make_handler(Function&& function) {
    auto* handler = new (std::nothrow) ComHandler<Interface>(std::forward<Function>(function));
    return ComPtr<Interface>::adopt(handler);
}

}  // namespace kandrel::win32::webview2
