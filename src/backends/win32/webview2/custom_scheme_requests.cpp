#include "src/backends/win32/webview2/custom_scheme_requests.hpp"

// clang-format off
#include <windows.h>
#include <shlwapi.h>
// clang-format on

#include <string_view>
#include <utility>

#include "src/backends/win32/system/wide_text.hpp"
#include "src/backends/win32/webview2/co_task_text.hpp"
#include "src/backends/win32/webview2/response_text.hpp"
#include "src/backends/win32/webview2/web_resource_request.hpp"
#include "src/webview/custom_scheme_filter.hpp"

namespace kandrel::win32::webview2 {

namespace {

// What the page gets when the runtime will not make the handler's response: a failure it can
// read (the page's origin differs from the scheme's, hence the CORS header) and reject its call
// with, rather than a failed request, after which it would send the call again.
platform::HttpResponse fallback_response() {
    constexpr std::string_view body = "failed to create the response";
    return platform::HttpResponse{
        500,
        {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", "*"}},
        {body.begin(), body.end()}};
}

}  // namespace

// The responder handed to a scheme's handler: its answer goes to the loop thread; dropped
// unanswered, it tells the loop thread that the request will never be answered.
class CustomSchemeRequests::PendingAnswer {
  public:
    PendingAnswer(std::shared_ptr<LoopPoster> poster, std::weak_ptr<CustomSchemeRequests> owner,
                  std::uint64_t id)
        : poster_{std::move(poster)}, owner_{std::move(owner)}, id_{id} {}
    PendingAnswer(PendingAnswer&& other) noexcept
        : poster_{std::move(other.poster_)},
          owner_{std::move(other.owner_)},
          id_{other.id_},
          armed_{std::exchange(other.armed_, false)} {}
    PendingAnswer(const PendingAnswer&) = delete;
    PendingAnswer& operator=(const PendingAnswer&) = delete;
    PendingAnswer& operator=(PendingAnswer&&) = delete;

    ~PendingAnswer() {
        if (armed_) {
            (void)poster_->run_on_loop([owner = owner_, id = id_] {
                if (auto self = owner.lock()) {
                    self->abandon(id);
                }
            });
        }
    }

    void operator()(platform::HttpResponse response) {
        if (!std::exchange(armed_, false)) {
            return;
        }
        (void)poster_->run_on_loop(
            [owner = owner_, id = id_, response = std::move(response)]() mutable {
                if (auto self = owner.lock()) {
                    self->answer(id, std::move(response));
                }
            });
    }

  private:
    std::shared_ptr<LoopPoster> poster_;
    std::weak_ptr<CustomSchemeRequests> owner_;
    std::uint64_t id_;
    bool armed_{true};
};

CustomSchemeRequests::CustomSchemeRequests(std::vector<platform::CustomScheme> schemes,
                                           platform::CustomSchemeHandler app_content,
                                           bool https_scheme, std::shared_ptr<LoopPoster> poster)
    : schemes_{std::move(schemes)},
      app_content_{std::move(app_content)},
      https_scheme_{https_scheme},
      poster_{std::move(poster)} {}

CustomSchemeRequests::~CustomSchemeRequests() = default;

void CustomSchemeRequests::use_environment(ComPtr<ICoreWebView2Environment> environment) {
    environment_ = std::move(environment);
}

HRESULT CustomSchemeRequests::handle(ICoreWebView2WebResourceRequestedEventArgs& args) {
    ComPtr<ICoreWebView2WebResourceRequest> request;
    if (const HRESULT got = args.get_Request(request.put()); FAILED(got) || !request) {
        return FAILED(got) ? got : E_POINTER;
    }
    LPWSTR text = nullptr;
    const HRESULT got_uri = request->get_Uri(&text);
    const CoTaskText uri{text};
    if (FAILED(got_uri)) {
        return got_uri;
    }
    const platform::CustomSchemeHandler* chosen = handler_for(utf8_of(uri));
    if (chosen == nullptr) {
        return S_OK;
    }
    auto read = read_web_resource_request(*request.get());
    if (!read) {
        return E_FAIL;
    }

    const std::uint64_t id = next_id_++;
    open_.emplace(id, Open{ComPtr<ICoreWebView2WebResourceRequestedEventArgs>::retain(&args), {}});
    // The handler may end the web view, and this object with it, before it returns.
    const std::shared_ptr<CustomSchemeRequests> keep = shared_from_this();
    const platform::CustomSchemeHandler handler = *chosen;
    handler(std::move(*read), platform::Responder{PendingAnswer{poster_, weak_from_this(), id}});

    if (auto still = open_.find(id); still != open_.end()) {
        // Not answered yet: the runtime holds the request until the deferral completes.
        if (FAILED(args.GetDeferral(still->second.deferral.put()))) {
            open_.erase(still);
        } else if (still->second.abandoned) {
            hold_unanswered(still);
        }
    }
    return S_OK;
}

const platform::CustomSchemeHandler* CustomSchemeRequests::handler_for(std::string_view url) const {
    return webview::request_handler_for(schemes_, app_content_, url, https_scheme_);
}

ComPtr<ICoreWebView2WebResourceResponse> CustomSchemeRequests::make_response(
    const platform::HttpResponse& response) const {
    ComPtr<ICoreWebView2WebResourceResponse> made;
    if (!environment_) {
        return made;
    }
    ComPtr<IStream> content = ComPtr<IStream>::adopt(
        SHCreateMemStream(response.body.empty() ? nullptr : response.body.data(),
                          static_cast<UINT>(response.body.size())));
    if (!content && !response.body.empty()) {
        return made;  // an empty body in its place would be a different answer
    }
    const std::wstring reason = to_wide(reason_phrase(response.status));
    const std::wstring headers = to_wide(header_block(response.headers));
    if (FAILED(environment_->CreateWebResourceResponse(
            content.get(), static_cast<int>(response.status), reason.c_str(), headers.c_str(),
            made.put()))) {
        made.reset();
    }
    return made;
}

void CustomSchemeRequests::abandon(std::uint64_t id) {
    if (auto found = open_.find(id); found != open_.end()) {
        hold_unanswered(found);
    }
}

void CustomSchemeRequests::hold_unanswered(std::map<std::uint64_t, Open>::iterator open) {
    if (!open->second.deferral) {
        open->second.abandoned = true;  // handle() still runs; it takes the deferral first
        return;
    }
    unanswered_.push_back(std::move(open->second.deferral));
    open_.erase(open);
}

void CustomSchemeRequests::answer(std::uint64_t id, platform::HttpResponse response) {
    auto found = open_.find(id);
    if (found == open_.end()) {
        return;  // answered already
    }
    ComPtr<ICoreWebView2WebResourceResponse> made = make_response(response);
    if (!made) {
        made = make_response(fallback_response());
    }
    // Completed, or let go by the handler's return, without a response, the request would go
    // on to the network, invoke key and all: without one it is held unanswered instead.
    if (!made || FAILED(found->second.args->put_Response(made.get()))) {
        hold_unanswered(found);
        return;
    }
    Open open = std::move(found->second);
    open_.erase(found);
    if (open.deferral) {
        (void)open.deferral->Complete();
    }
}

}  // namespace kandrel::win32::webview2
