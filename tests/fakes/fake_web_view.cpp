/*
 * Fakes a web view that records scripts, routes requests to the custom scheme handlers in its spec
 * and forwards messages to its on_message callback. Each request gets a FakeResponseSlot, which
 * the handler's responder may fill from any thread, and a test can wait on it with a timeout. The
 * view registers with its platform on construction, and records its release and unregisters on
 * destruction.
 */
#include "tests/fakes/fake_web_view.hpp"

#include <utility>

#include "tests/fakes/fake_platform.hpp"
#include "tests/fakes/fake_window.hpp"

namespace kandrel::fakes {

void FakeResponseSlot::fulfil(platform::HttpResponse response) {
    {
        std::lock_guard lock{mutex_};
        ++answers_;
        // Only the first response is kept; later ones just raise answers_, so tests can detect a
        // responder that was called twice.
        if (!response_) {
            response_ = std::move(response);
        }
    }
    ready_.notify_all();
}

bool FakeResponseSlot::answered() const {
    std::lock_guard lock{mutex_};
    return response_.has_value();
}

std::optional<platform::HttpResponse> FakeResponseSlot::wait_for(
    std::chrono::milliseconds timeout) const {
    std::unique_lock lock{mutex_};
    // Returns nullopt when the timeout passes with no answer.
    ready_.wait_for(lock, timeout, [this] { return response_.has_value(); });
    return response_;
}

int FakeResponseSlot::answer_count() const {
    std::lock_guard lock{mutex_};
    return answers_;
}

FakeWebView::FakeWebView(FakePlatform& owner, FakeWindow& window, platform::WebViewSpec spec)
    : owner_{owner}, window_{window}, spec_{std::move(spec)} {
    owner_.register_web_view(*this);
}

FakeWebView::~FakeWebView() {
    owner_.record("release web view " + spec_.label);
    owner_.unregister_web_view(*this);
}

platform::Window& FakeWebView::window() {
    return window_;
}

platform::PlatformResult<void> FakeWebView::evaluate_script(std::string_view script) {
    scripts_.emplace_back(script);
    return {};
}

std::shared_ptr<FakeResponseSlot> FakeWebView::send_request(std::string_view scheme,
                                                            platform::HttpRequest request) {
    auto slot = std::make_shared<FakeResponseSlot>();
    for (const platform::CustomScheme& custom : spec_.custom_schemes) {
        if (custom.name == scheme && custom.handler) {
            // The responder holds the slot by shared pointer, so an answer given after the view is
            // gone still reaches the slot.
            custom.handler(std::move(request), [slot](platform::HttpResponse response) {
                slot->fulfil(std::move(response));
            });
            return slot;
        }
    }
    // A scheme with no match, or one without a handler, is answered at once with 404.
    slot->fulfil(platform::HttpResponse{404, {}, {}});
    return slot;
}

bool FakeWebView::post_message(std::string document_url, std::string text) {
    if (!spec_.on_message) {
        return false;
    }
    spec_.on_message(std::move(document_url), std::move(text));
    return true;
}

}  // namespace kandrel::fakes
