#pragma once
// The web view's custom-scheme requests: each one that matches a scheme goes to that scheme's
// handler, and the handler's answer, given now or later from any thread, becomes the runtime's
// response on the event-loop thread.

// clang-format off
#include <windows.h>
// clang-format on

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "src/backends/win32/webview2/com_ptr.hpp"
#include "src/backends/win32/webview2/loop_poster.hpp"
#include "src/backends/win32/webview2/webview2_interfaces.hpp"
#include "src/platform/web_view.hpp"

namespace kandrel::win32::webview2 {

// Threading: event-loop thread, except the responders it hands out.
class CustomSchemeRequests : public std::enable_shared_from_this<CustomSchemeRequests> {
  public:
    // `app_content`, when given, receives the requests for the application's own content
    // addresses (webview::is_app_content_address).
    CustomSchemeRequests(std::vector<platform::CustomScheme> schemes,
                         platform::CustomSchemeHandler app_content, bool https_scheme,
                         std::shared_ptr<LoopPoster> poster);
    CustomSchemeRequests(const CustomSchemeRequests&) = delete;
    CustomSchemeRequests& operator=(const CustomSchemeRequests&) = delete;
    // Requests still open are released unanswered.
    ~CustomSchemeRequests();

    [[nodiscard]] const std::vector<platform::CustomScheme>& schemes() const noexcept {
        return schemes_;
    }
    [[nodiscard]] bool has_app_content() const noexcept { return static_cast<bool>(app_content_); }

    // The environment that makes the responses; set once it exists.
    void use_environment(ComPtr<ICoreWebView2Environment> environment);

    // One request of the page. A request of no scheme, and not for the application's own
    // content, is left to the runtime untouched. When the handler has not answered by the time
    // it returns, the request is deferred until it does. An answer that the runtime will not
    // take as a response is replaced by a fixed 500 "failed to create the response". A request
    // whose responder is dropped unanswered, or for which not even that response can be made,
    // is never answered: only its deferral is kept, uncompleted, until this object goes, and
    // the request itself (with its body) is let go.
    HRESULT handle(ICoreWebView2WebResourceRequestedEventArgs& args);

    // How many requests wait for their answer.
    [[nodiscard]] std::size_t open_requests() const noexcept { return open_.size(); }
    // How many requests will never be answered.
    [[nodiscard]] std::size_t unanswered_requests() const noexcept { return unanswered_.size(); }

  private:
    struct Open {
        ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args;
        ComPtr<ICoreWebView2Deferral> deferral;
        // Never to be answered, found so before the deferral was taken.
        bool abandoned{false};
    };
    class PendingAnswer;

    void answer(std::uint64_t id, platform::HttpResponse response);
    void abandon(std::uint64_t id);
    // The request is never answered; its deferral is kept, or taken by handle() to be kept.
    void hold_unanswered(std::map<std::uint64_t, Open>::iterator open);
    [[nodiscard]] ComPtr<ICoreWebView2WebResourceResponse> make_response(
        const platform::HttpResponse& response) const;

    [[nodiscard]] const platform::CustomSchemeHandler* handler_for(std::string_view url) const;

    std::vector<platform::CustomScheme> schemes_;
    platform::CustomSchemeHandler app_content_;
    bool https_scheme_;
    std::shared_ptr<LoopPoster> poster_;
    ComPtr<ICoreWebView2Environment> environment_;
    std::map<std::uint64_t, Open> open_;
    // Without its deferral completed the runtime keeps such a request open, and it is never
    // answered; completed without a response, it would go on to the network.
    std::vector<ComPtr<ICoreWebView2Deferral>> unanswered_;
    std::uint64_t next_id_{1};
};

}  // namespace kandrel::win32::webview2
