#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "src/shell/window_error.hpp"

namespace kandrel::shell {

namespace detail {
class Runtime;
}

class WindowHandle;

// A web view of the application by its label: a copyable handle that any thread may use.
class WebViewHandle {
  public:
    WebViewHandle(std::shared_ptr<detail::Runtime> runtime, std::uint64_t id, std::string label);

    [[nodiscard]] const std::string& label() const { return label_; }
    // The window that hosts the web view.
    [[nodiscard]] WindowHandle window() const;
    // Calls `use(std::string_view label)` with the label of the window that hosts this web
    // view, holding the lock of the application's window list until `use` returns, so the
    // window cannot go meanwhile. False, without a call, when the window is gone. `use` must
    // not look up windows or web views itself.
    template <class Use>
    bool with_window_label(Use&& use) const {
        auto* target = std::addressof(use);
        return read_window_label(
            [](void* context, std::string_view label) {
                (*static_cast<decltype(target)>(context))(label);
            },
            const_cast<void*>(static_cast<const void*>(target)));
    }
    // Posts the script to the event loop, which evaluates it in the web view; scripts run in the
    // order posted, from whichever threads. A web view that is gone by then drops it.
    WindowResult<void> evaluate_script(std::string script) const;

    friend bool operator==(const WebViewHandle& a, const WebViewHandle& b) {
        return a.runtime_ == b.runtime_ && a.id_ == b.id_;
    }

  private:
    bool read_window_label(void (*use)(void*, std::string_view), void* context) const;

    std::shared_ptr<detail::Runtime> runtime_;
    std::uint64_t id_;
    std::string label_;
};

}  // namespace kandrel::shell
