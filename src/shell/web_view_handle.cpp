#include "src/shell/web_view_handle.hpp"

#include <utility>

#include "src/shell/runtime.hpp"
#include "src/shell/window_handle.hpp"

namespace kandrel::shell {

WebViewHandle::WebViewHandle(std::shared_ptr<detail::Runtime> runtime, std::uint64_t id,
                             std::string label)
    : runtime_{std::move(runtime)}, id_{id}, label_{std::move(label)} {}

WindowHandle WebViewHandle::window() const {
    // Each web view fills a window of its own, tracked under the same id.
    auto entry = runtime_->find_by_id(id_);
    return WindowHandle{runtime_, id_, entry ? entry->label : label_};
}

bool WebViewHandle::read_window_label(void (*use)(void*, std::string_view), void* context) const {
    return runtime_->read_window_label(id_, use, context);
}

WindowResult<void> WebViewHandle::evaluate_script(std::string script) const {
    // Always posted, also on the loop thread, so that scripts keep the order they were made in.
    const bool posted =
        runtime_->loop->post([runtime = runtime_, id = id_, script = std::move(script)] {
            if (platform::WebView* web_view = runtime->web_view(id)) {
                (void)web_view->evaluate_script(script);
            }
        });
    if (!posted) {
        return std::unexpected(WindowError::send_failed());
    }
    return {};
}

}  // namespace kandrel::shell
