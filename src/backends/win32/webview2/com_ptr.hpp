#pragma once
// An owning pointer to a COM interface: one reference, released exactly once.

// clang-format off
#include <windows.h>
#include <unknwn.h>
// clang-format on

#include <utility>

namespace kandrel::win32::webview2 {

template <class Interface>
class ComPtr {
  public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    ComPtr(const ComPtr& other) noexcept : pointer_{other.pointer_} { add_ref(); }
    ComPtr(ComPtr&& other) noexcept : pointer_{std::exchange(other.pointer_, nullptr)} {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(pointer_, other.pointer_);
        return *this;
    }
    ~ComPtr() { reset(); }

    // Takes over a reference the caller already holds (a fresh object, an out-parameter).
    [[nodiscard]] static ComPtr adopt(Interface* pointer) noexcept {
        ComPtr result;
        result.pointer_ = pointer;
        return result;
    }
    // Adds a reference of its own (an argument the runtime lends for the call).
    [[nodiscard]] static ComPtr retain(Interface* pointer) noexcept {
        ComPtr result = adopt(pointer);
        result.add_ref();
        return result;
    }

    [[nodiscard]] Interface* get() const noexcept { return pointer_; }
    Interface* operator->() const noexcept { return pointer_; }
    explicit operator bool() const noexcept { return pointer_ != nullptr; }

    void reset() noexcept {
        if (pointer_ != nullptr) {
            std::exchange(pointer_, nullptr)->Release();
        }
    }
    // Releases what is held and hands out the slot for an out-parameter.
    [[nodiscard]] Interface** put() noexcept {
        reset();
        return &pointer_;
    }
    // Gives up ownership: the reference now belongs to the caller.
    [[nodiscard]] Interface* detach() noexcept { return std::exchange(pointer_, nullptr); }

    // The later or other interface `Other` of the same object; empty when it lacks it.
    template <class Other>
    [[nodiscard]] ComPtr<Other> query() const noexcept {
        ComPtr<Other> result;
        if (pointer_ != nullptr) {
            void* found = nullptr;
            if (SUCCEEDED(pointer_->QueryInterface(Other::iid, &found))) {
                result = ComPtr<Other>::adopt(static_cast<Other*>(found));
            }
        }
        return result;
    }

  private:
    void add_ref() const noexcept {
        if (pointer_ != nullptr) {
            pointer_->AddRef();
        }
    }

    Interface* pointer_{nullptr};
};

}  // namespace kandrel::win32::webview2
