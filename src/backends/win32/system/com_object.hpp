#pragma once
// What every COM object of our own shares: the reference count, QueryInterface over the
// interfaces it implements, and handing values out through a method's out-parameters.

// clang-format off
#include <windows.h>
#include <objbase.h>
#include <unknwn.h>
// clang-format on

#include <atomic>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace kandrel::win32 {

// The identifier of `Interface`: its own `iid` for the interfaces we declare, the system's for
// the system's interfaces.
template <class Interface>
[[nodiscard]] const IID& interface_id() noexcept {
    if constexpr (requires { Interface::iid; }) {
        return Interface::iid;
    } else {
        return __uuidof(Interface);
    }
}

// COM interfaces have no virtual destructor: an object is released through Release, never
// deleted through an interface; the base's own destructor is virtual.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// An object that implements `First` and `Rest`, and answers for them and for IUnknown (as
// `First`). Its creator holds the first reference. Callers may AddRef and Release from any thread,
// so the count is atomic.
template <class First, class... Rest>
class ComObject : public First, public Rest... {
  public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID requested, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = interface_for(requested);
        if (*object == nullptr) {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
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

  protected:
    ComObject() = default;
    virtual ~ComObject() = default;

    // The pointer QueryInterface hands out for `requested`, or null for an interface this
    // object does not answer. An object that answers for more (the earlier versions of its
    // interface) or fewer says so here.
    [[nodiscard]] virtual void* interface_for(REFIID requested) noexcept {
        if (IsEqualIID(requested, IID_IUnknown)) {
            return static_cast<First*>(this);
        }
        void* found = nullptr;
        (void)(found_as<First>(requested, found) || ... || found_as<Rest>(requested, found));
        return found;
    }

  private:
    template <class Interface>
    bool found_as(REFIID requested, void*& found) noexcept {
        if (!IsEqualIID(requested, interface_id<Interface>())) {
            return false;
        }
        found = static_cast<Interface*>(this);
        return true;
    }

    std::atomic<ULONG> refs_{1};
};

#pragma GCC diagnostic pop

// A value for a getter's out-parameter, of the parameter's type.
template <class Value>
HRESULT hand_out_value(const std::type_identity_t<Value>& value, Value* out) noexcept {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = value;
    return S_OK;
}

// A text for an LPWSTR out-parameter, allocated as the caller frees it (CoTaskMemFree).
inline HRESULT hand_out_text(std::wstring_view text, LPWSTR* out) noexcept {
    if (out == nullptr) {
        return E_POINTER;
    }
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (*out == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::memcpy(*out, text.data(), text.size() * sizeof(wchar_t));
    (*out)[text.size()] = L'\0';
    return S_OK;
}

}  // namespace kandrel::win32
