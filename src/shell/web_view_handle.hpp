#pragma once

#include <cstdint>
#include <memory>
#include <string>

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
    // Posts the script to the event loop, which evaluates it in the web view; scripts run in the
    // order posted, from whichever threads. A web view that is gone by then drops it.
    WindowResult<void> evaluate_script(std::string script) const;

    friend bool operator==(const WebViewHandle& a, const WebViewHandle& b) {
        return a.runtime_ == b.runtime_ && a.id_ == b.id_;
    }

  private:
    std::shared_ptr<detail::Runtime> runtime_;
    std::uint64_t id_;
    std::string label_;
};

}  // namespace kandrel::shell
