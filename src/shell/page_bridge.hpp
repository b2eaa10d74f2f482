#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "src/platform/web_view.hpp"
#include "src/shell/plugin.hpp"

namespace kandrel::shell {

class AppHandle;

// What the shell asks of the built-in plugin that carries page calls. The page-call bridge is
// built on the shell, so the shell knows it only through this interface, found among the
// plugins.
class PageBridge {
  public:
    PageBridge() = default;
    PageBridge(const PageBridge&) = delete;
    PageBridge& operator=(const PageBridge&) = delete;
    virtual ~PageBridge() = default;

    // Before a web view is created: adds its page-call scheme and message hook, and the handler
    // of the application's own content addresses, to its creation record; each only when the
    // record has none yet.
    virtual void add_endpoints(const AppHandle& app, platform::WebViewSpec& spec) = 0;
    // Delivers a host event of the window labelled `window_label` to the page listeners that
    // hear it.
    virtual void emit_window_event(const AppHandle& app, std::string_view window_label,
                                   std::string_view event, std::string_view payload_json) = 0;
    // True when a page of the web view has a listener for `event` of that window.
    [[nodiscard]] virtual bool window_listens(std::string_view web_view_label,
                                              std::string_view window_label,
                                              std::string_view event) const = 0;
    // The web view has gone; its listeners go with it.
    virtual void forget_web_view(std::string_view web_view_label) = 0;
};

// The first plugin that is the PageBridge; null when there is none.
[[nodiscard]] PageBridge* find_page_bridge(const std::vector<std::unique_ptr<Plugin>>& plugins);

}  // namespace kandrel::shell
