#pragma once
// Our implementation of the runtime's one-method callback interfaces (completion and event
// handlers): a reference-counted object that forwards Invoke to a C++ function.

// clang-format off
#include <windows.h>
#include <unknwn.h>
// clang-format on

#include <atomic>
#include <functional>
#include <new>
#include <utility>

#include "src/backends/win32/webview2/com_ptr.hpp"

namespace kandrel::win32::webview2 {

template <class Interface, class Signature = typename Interface::Signature>
class ComHandler;

// The runtime may call AddRef and Release from its own threads, so the count is atomic; Invoke
// itself arrives on the thread that made the request.
template <class Interface, class... Args>
class ComHandler<Interface, HRESULT(Args...)> final : public Interface {
  public:
    using Function = std::move_only_function<HRESULT(Args...)>;

    explicit ComHandler(Function function) : function_{std::move(function)} {}
    ComHandler(const ComHandler&) = delete;
    ComHandler& operator=(const ComHandler&) = delete;
    virtual ~ComHandler() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID requested, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(requested, IID_IUnknown) || IsEqualIID(requested, Interface::iid)) {
            *object = static_cast<Interface*>(this);
            this->AddRef();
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
    std::atomic<ULONG> refs_{1};
    Function function_;
};

// A new handler holding its first reference; empty when memory runs out.
template <class Interface, class Function>
[[nodiscard]] ComPtr<Interface> make_handler(Function&& function) {
    auto* handler = new (std::nothrow) ComHandler<Interface>(std::forward<Function>(function));
    return ComPtr<Interface>::adopt(handler);
}

}  // namespace kandrel::win32::webview2
