// The WebView2 layer without a runtime: the options object the loader reads, the texts of an
// answer, reading a request into the shell's form, the answer's road back (at once, later from
// another thread, never), the nested wait, and the host window that follows its top-level window.

// clang-format off
#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>
// clang-format on

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "context/window/main_window_definition.hpp"
#include "src/backends/win32/system/com_object.hpp"
#include "src/backends/win32/system/event_loop.hpp"
#include "src/backends/win32/system/top_level_window.hpp"
#include "src/backends/win32/system/web_view_host_window.hpp"
#include "src/backends/win32/system/wide_text.hpp"
#include "src/backends/win32/webview2/await_completion.hpp"
#include "src/backends/win32/webview2/com_ptr.hpp"
#include "src/backends/win32/webview2/custom_scheme_requests.hpp"
#include "src/backends/win32/webview2/environment_options.hpp"
#include "src/backends/win32/webview2/loop_poster.hpp"
#include "src/backends/win32/webview2/response_text.hpp"
#include "src/backends/win32/webview2/web_resource_request.hpp"
#include "tests/backends/win32/check.hpp"
#include "tests/backends/win32/test_support.hpp"

namespace {

namespace wv = kandrel::win32::webview2;
using kandrel::platform::HttpHeader;
using kandrel::platform::HttpRequest;
using kandrel::platform::HttpResponse;
using kandrel::platform::Responder;
using kandrel::win32::testing::check;
using kandrel::win32::testing::check_equal;
using kandrel::win32::testing::pump_until;
using wv::ComPtr;

// Converts a returned wide string to UTF-8 and frees it with `CoTaskMemFree`. A null pointer gives
// an empty string, and freeing null is harmless.
std::string text_of(LPWSTR text) {
    std::string utf8 = text == nullptr ? std::string{} : kandrel::win32::to_utf8(text);
    CoTaskMemFree(text);
    return utf8;
}

// The status of `hand_out_text` is dropped. Because `copy` starts as null, the caller receives
// only what `hand_out_text` wrote.
LPWSTR co_task_copy(const std::wstring& text) {
    LPWSTR copy = nullptr;
    (void)kandrel::win32::hand_out_text(text, &copy);
    return copy;
}

// In-test stand-ins for the runtime's objects: only what the layer calls does anything.
template <class Interface>
using Stub = kandrel::win32::ComObject<Interface>;

template <class Object>
ComPtr<Object> make_stub(Object* object) {
    return ComPtr<Object>::adopt(object);
}

using Headers = std::vector<std::pair<std::wstring, std::wstring>>;

// Walks its own copy of the headers by index. `GetCurrentHeader` fails once the index passes the
// end, and `MoveNext` first advances and then reports whether a header is current, so after the
// last header it answers FALSE.
class StubIterator final : public Stub<wv::ICoreWebView2HttpHeadersCollectionIterator> {
  public:
    explicit StubIterator(Headers headers) : headers_{std::move(headers)} {}
    HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) override {
        if (at_ >= headers_.size()) {
            return E_FAIL;
        }
        *name = co_task_copy(headers_[at_].first);
        *value = co_task_copy(headers_[at_].second);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has) override {
        *has = at_ < headers_.size() ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has_next) override {
        // The index keeps growing on each call past the end, and `get_HasCurrentHeader` goes on
        // answering FALSE.
        ++at_;
        return get_HasCurrentHeader(has_next);
    }

  private:
    Headers headers_;
    std::size_t at_{0};
};

// Only `GetIterator` works; every lookup by name answers E_NOTIMPL. The layer must therefore read
// the headers by iterating.
class StubRequestHeaders final : public Stub<wv::ICoreWebView2HttpRequestHeaders> {
  public:
    explicit StubRequestHeaders(Headers headers) : headers_{std::move(headers)} {}
    HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR, LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE
    GetHeaders(LPCWSTR, wv::ICoreWebView2HttpHeadersCollectionIterator**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Contains(LPCWSTR, BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE
    GetIterator(wv::ICoreWebView2HttpHeadersCollectionIterator** iterator) override {
        *iterator = new StubIterator{headers_};
        return S_OK;
    }

  private:
    Headers headers_;
};

class StubRequest final : public Stub<wv::ICoreWebView2WebResourceRequest> {
  public:
    StubRequest(std::wstring method, std::wstring uri, Headers headers,
                std::optional<std::string> body)
        : method_{std::move(method)},
          uri_{std::move(uri)},
          headers_{std::move(headers)},
          body_{std::move(body)} {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        *uri = co_task_copy(uri_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override {
        *method = co_task_copy(method_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR) override { return E_NOTIMPL; }
    // `SHCreateMemStream` copies the body into a new stream positioned at its start. A request
    // made with nullopt hands out a null stream, not an empty one.
    HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
        // A request without a body has no stream at all.
        *content = body_ ? SHCreateMemStream(reinterpret_cast<const BYTE*>(body_->data()),
                                             static_cast<UINT>(body_->size()))
                         : nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Content(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Headers(wv::ICoreWebView2HttpRequestHeaders** headers) override {
        *headers = new StubRequestHeaders{headers_};
        return S_OK;
    }

  private:
    std::wstring method_;
    std::wstring uri_;
    Headers headers_;
    std::optional<std::string> body_;
};

// What the runtime was told of one request: its response and its deferral.
struct Outcome {
    int deferrals{0};
    int completions{0};
    bool completed_on_loop_thread{false};
    bool deferral_released{false};
    bool request_released{false};
    int responses{0};
    int status{0};
    std::string reason;
    std::string headers;
    std::string body;
    // The default is the thread that makes the `Outcome`, which is the test thread that pumps the
    // loop's messages. `completed_on_loop_thread` is measured against it.
    DWORD loop_thread{GetCurrentThreadId()};
};

class StubDeferral final : public Stub<wv::ICoreWebView2Deferral> {
  public:
    explicit StubDeferral(std::shared_ptr<Outcome> outcome) : outcome_{std::move(outcome)} {}
    // Runs when the last reference goes, so `deferral_released` shows whether the layer still
    // holds the deferral.
    ~StubDeferral() override { outcome_->deferral_released = true; }
    HRESULT STDMETHODCALLTYPE Complete() override {
        ++outcome_->completions;
        // This is overwritten on each completion, so it reflects only the last one.
        outcome_->completed_on_loop_thread = GetCurrentThreadId() == outcome_->loop_thread;
        return S_OK;
    }

  private:
    std::shared_ptr<Outcome> outcome_;
};

class StubResponse final : public Stub<wv::ICoreWebView2WebResourceResponse> {
  public:
    StubResponse(IStream* content, int status, std::wstring reason, std::wstring headers)
        : content_{ComPtr<IStream>::retain(content)},
          status_{status},
          reason_{std::move(reason)},
          headers_{std::move(headers)} {}
    HRESULT STDMETHODCALLTYPE get_Content(IStream**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Content(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Headers(wv::ICoreWebView2HttpResponseHeaders**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_StatusCode(int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_StatusCode(int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR) override { return E_NOTIMPL; }

    // Called from `StubArgs::put_Response`. It reads the whole content stream into `body`, and
    // stores "<unreadable>" when `read_whole_stream` yields nothing.
    void record(Outcome& outcome) const {
        ++outcome.responses;
        outcome.status = status_;
        outcome.reason = kandrel::win32::to_utf8(reason_);
        outcome.headers = kandrel::win32::to_utf8(headers_);
        auto body = wv::read_whole_stream(content_.get());
        outcome.body = body ? std::string(body->begin(), body->end()) : "<unreadable>";
    }

  private:
    ComPtr<IStream> content_;
    int status_;
    std::wstring reason_;
    std::wstring headers_;
};

class StubEnvironment final : public Stub<wv::ICoreWebView2Environment> {
  public:
    // `refusals`: how many responses it refuses to make before it makes any; below zero, all.
    explicit StubEnvironment(int refusals) : refusals_{refusals} {}
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND, wv::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE
    CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                              wv::ICoreWebView2WebResourceResponse** response) override {
        // As Microsoft's runtime: no response without a reason phrase.
        if (reason == nullptr || *reason == L'\0') {
            return E_INVALIDARG;
        }
        // With `refusals_` at 1, the first call fails with E_OUTOFMEMORY, the count drops to 0,
        // and later calls succeed. With -1 it never changes, so every call fails. With 0 every
        // call succeeds.
        if (refusals_ != 0) {
            refusals_ -= refusals_ > 0 ? 1 : 0;
            return E_OUTOFMEMORY;
        }
        *response = new StubResponse{content, status, reason, headers};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(void*, wv::EventToken*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(wv::EventToken) override {
        return E_NOTIMPL;
    }

  private:
    int refusals_;
};

class StubArgs final : public Stub<wv::ICoreWebView2WebResourceRequestedEventArgs> {
  public:
    StubArgs(ComPtr<wv::ICoreWebView2WebResourceRequest> request, std::shared_ptr<Outcome> outcome)
        : request_{std::move(request)}, outcome_{std::move(outcome)} {}
    ~StubArgs() override { outcome_->request_released = true; }
    HRESULT STDMETHODCALLTYPE get_Request(wv::ICoreWebView2WebResourceRequest** request) override {
        *request = ComPtr<wv::ICoreWebView2WebResourceRequest>{request_}.detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Response(wv::ICoreWebView2WebResourceResponse**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE
    put_Response(wv::ICoreWebView2WebResourceResponse* response) override {
        // The response is taken to be a `StubResponse`; in these tests `StubEnvironment` is the
        // only maker of responses.
        static_cast<StubResponse*>(response)->record(*outcome_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDeferral(wv::ICoreWebView2Deferral** deferral) override {
        // Each call counts and hands out a new deferral. `deferrals` therefore tells how many
        // times the layer asked for one.
        ++outcome_->deferrals;
        *deferral = new StubDeferral{outcome_};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ResourceContext(std::int32_t* context) override {
        *context = 0;
        return S_OK;
    }

  private:
    ComPtr<wv::ICoreWebView2WebResourceRequest> request_;
    std::shared_ptr<Outcome> outcome_;
};

ComPtr<wv::ICoreWebView2WebResourceRequest> make_request(std::wstring method, std::wstring uri,
                                                         Headers headers = {},
                                                         std::optional<std::string> body = {}) {
    return ComPtr<wv::ICoreWebView2WebResourceRequest>::adopt(
        new StubRequest{std::move(method), std::move(uri), std::move(headers), std::move(body)});
}

KANDREL_TEST(webview2_environment_options_hand_out_copies_of_what_they_hold) {
    auto options = wv::EnvironmentOptions::make(wv::EnvironmentOptionValues{
        .additional_browser_arguments = L"--a --b",
        .language = L"de-CH",
        .target_compatible_browser_version = L"143.0.3650.58",
    });
    if (!check(static_cast<bool>(options), "the options object is made")) {
        return;
    }
    // `text` is reset to null before each getter. `text_of` has already freed the previous string,
    // and a getter that wrote nothing would otherwise cause a second free.
    LPWSTR text = nullptr;
    check(SUCCEEDED(options->get_AdditionalBrowserArguments(&text)), "arguments read");
    check_equal(text_of(text), std::string{"--a --b"}, "browser arguments");
    text = nullptr;
    check(SUCCEEDED(options->get_Language(&text)), "language read");
    check_equal(text_of(text), std::string{"de-CH"}, "language");
    text = nullptr;
    check(SUCCEEDED(options->get_TargetCompatibleBrowserVersion(&text)), "version read");
    check_equal(text_of(text), std::string{"143.0.3650.58"}, "target version");
    // The flag starts as TRUE so that FALSE proves the getter wrote it.
    BOOL single_sign_on = TRUE;
    check(SUCCEEDED(options->get_AllowSingleSignOnUsingOSPrimaryAccount(&single_sign_on)) &&
              single_sign_on == FALSE,
          "no single sign-on");
    // Reading the language after the put shows that the object keeps the value the loader set, not
    // a copy of the one it was made with.
    check(options->put_Language(L"fr") == S_OK, "an option can be changed by the loader");
    text = nullptr;
    (void)options->get_Language(&text);
    check_equal(text_of(text), std::string{"fr"}, "the changed language");
    check(options->get_Language(nullptr) == E_POINTER, "no out-parameter is an error, no crash");
}

// One object behind several interfaces: each is answered with its own pointer, IUnknown always
// with the same one, and every answer holds a reference of its own.
KANDREL_TEST(webview2_options_answer_for_each_of_their_interfaces_as_one_object) {
    auto options = wv::EnvironmentOptions::make(wv::EnvironmentOptionValues{});
    if (!check(static_cast<bool>(options), "the options object is made")) {
        return;
    }
    const auto extensions = options.query<wv::ICoreWebView2EnvironmentOptions6>();
    const auto scroll_bars = options.query<wv::ICoreWebView2EnvironmentOptions8>();
    if (!check(extensions && scroll_bars, "the later versions are answered")) {
        return;
    }
    BOOL enabled = TRUE;
    check(extensions->get_AreBrowserExtensionsEnabled(&enabled) == S_OK && enabled == FALSE,
          "the extensions option is reached through its own interface");
    // The style starts as a value other than the expected one, so a getter that wrote nothing
    // cannot pass.
    wv::ScrollBarStyle style{wv::ScrollBarStyle::fluent_overlay};
    check(scroll_bars->get_ScrollBarStyle(&style) == S_OK && style == wv::ScrollBarStyle::standard,
          "the scroll bar option is reached through its own interface");

    void* first = nullptr;
    void* again = nullptr;
    check(options->QueryInterface(IID_IUnknown, &first) == S_OK &&
              scroll_bars->QueryInterface(IID_IUnknown, &again) == S_OK && first == again &&
              first == static_cast<void*>(options.get()),
          "IUnknown is the same pointer whichever interface is asked");
    // Each successful `QueryInterface` added a reference. Releasing both here keeps the count at
    // 725 exact.
    static_cast<IUnknown*>(first)->Release();
    static_cast<IUnknown*>(again)->Release();

    // The out-parameter starts as non-null so that a refusal that clears it can be seen.
    void* unknown = &first;
    check(options->QueryInterface(wv::ICoreWebView2Settings::iid, &unknown) == E_NOINTERFACE &&
              unknown == nullptr,
          "another interface is refused and its out-parameter cleared");
    check(options->QueryInterface(IID_IUnknown, nullptr) == E_POINTER,
          "no out-parameter is an error, no crash");
    // options, extensions and scroll_bars: three references.
    check_equal(options->AddRef(), ULONG{4}, "the answers took a reference each");
    check_equal(options->Release(), ULONG{3}, "and the count goes down again");
}

KANDREL_TEST(webview2_answer_texts_reason_phrase_and_header_block) {
    check_equal(wv::reason_phrase(200), std::string_view{"OK"}, "200");
    check_equal(wv::reason_phrase(405), std::string_view{"Method Not Allowed"}, "405");
    check_equal(wv::reason_phrase(500), std::string_view{"Internal Server Error"}, "500");
    // A status without a phrase of its own gets its class's, or "Unknown": never an empty one.
    for (const auto& [status, phrase] :
         std::initializer_list<std::pair<int, std::string_view>>{{103, "Informational"},
                                                                 {299, "Successful"},
                                                                 {399, "Redirection"},
                                                                 {418, "Client Error"},
                                                                 {599, "Server Error"},
                                                                 {0, "Unknown"},
                                                                 {99, "Unknown"},
                                                                 {600, "Unknown"},
                                                                 {65535, "Unknown"}}) {
        // 65535 is the largest value a `uint16_t` status can take.
        check_equal(wv::reason_phrase(static_cast<std::uint16_t>(status)), phrase,
                    "status " + std::to_string(status));
    }

    check_equal(wv::header_block({}), std::string{}, "no headers");
    check_equal(wv::header_block({{"Content-Type", "application/json"},
                                  {"Corvel-Response", "ok"},
                                  {"Access-Control-Allow-Origin", "*"}}),
                std::string{"Content-Type: application/json\r\nCorvel-Response: ok\r\n"
                            "Access-Control-Allow-Origin: *"},
                "headers joined in order, no trailing line break");
    // A value containing CR LF, an empty name and a name containing a line feed are each dropped.
    // "B" with an empty value is kept and written as "B: ".
    check_equal(wv::header_block({{"A", "1"},
                                  {"Injected", "x\r\nSet-Cookie: y"},
                                  {"", "nameless"},
                                  {"Bad\nName", "2"},
                                  {"B", ""}}),
                std::string{"A: 1\r\nB: "},
                "headers that would break the block are left out, an empty value is kept");
}

KANDREL_TEST(webview2_request_is_read_whole_with_every_header_and_its_body) {
    // The JSON prefix is followed by 40000 'x' bytes, making the body larger than a single read.
    const std::string body = R"({"payload":[1,2,3]})" + std::string(40000, 'x');
    auto request = make_request(L"POST", L"http://ipc.localhost/plugin%3Awindow%7Cminimize",
                                {{L"Origin", L"https://app.quellmark.example"},
                                 {L"Content-Type", L"application/json"},
                                 {L"Corvel-Callback", L"11"},
                                 {L"X-Umlaut", L"gr\u00fc\u00dfe"}},
                                body);
    auto read = wv::read_web_resource_request(*request.get());
    if (!check(read.has_value(), "the request is read")) {
        return;
    }
    check_equal(read->method, std::string{"POST"}, "method");
    check_equal(read->url, std::string{"http://ipc.localhost/plugin%3Awindow%7Cminimize"},
                "the full address");
    check_equal(read->headers.size(), std::size_t{4}, "every header");
    // Indices 0 and 3 are read only when all four headers came through, so a short list cannot
    // index out of range.
    if (read->headers.size() == 4) {
        check_equal(read->headers[0].name + "=" + read->headers[0].value,
                    std::string{"Origin=https://app.quellmark.example"}, "Origin first, as given");
        check_equal(read->headers[3].value,
                    std::string{"gr\xc3\xbc\xc3\x9f"
                                "e"},
                    "values become UTF-8");
    }
    check_equal(read->body.size(), body.size(), "a body larger than one read, whole");
    check(std::string(read->body.begin(), read->body.end()) == body, "the body's bytes");

    // With no body the stub hands out a null stream, and with no headers the iterator is empty
    // from the start.
    auto bare = make_request(L"OPTIONS", L"http://ipc.localhost/", {}, std::nullopt);
    auto read_bare = wv::read_web_resource_request(*bare.get());
    check(read_bare.has_value() && read_bare->body.empty() && read_bare->headers.empty(),
          "no content stream and no headers: an empty body and header list");
}

// A web view's custom scheme "ipc" whose handler the test drives.
struct SchemeFixture {
    std::unique_ptr<kandrel::win32::EventLoop> loop;
    std::shared_ptr<wv::LoopPoster> poster;
    std::shared_ptr<wv::CustomSchemeRequests> requests;
    std::vector<HttpRequest> seen;
    std::vector<std::string> app_content_seen;
    std::optional<Responder> kept;

    // What the handler does with its responder before it returns.
    enum class Handler { answers, keeps, drops };
    // The status that the handler answers with when it answers at once.
    std::uint16_t status{405};

    // `refusals`: the responses that the environment refuses to make (StubEnvironment).
    explicit SchemeFixture(Handler does, int refusals = 0) {
        auto made = kandrel::win32::EventLoop::create();
        check(made.has_value(), "the loop is created");
        loop = std::move(*made);
        // Answers that come from other threads are posted through this poster to the loop, which
        // the test thread serves by pumping.
        poster = std::make_shared<wv::LoopPoster>(*loop);
        std::vector<kandrel::platform::CustomScheme> schemes;
        schemes.push_back(
            {"ipc", [this, does](HttpRequest request, Responder responder) {
                 seen.push_back(std::move(request));
                 if (does == Handler::answers) {
                     // `status` is read when the handler runs, so a test sets it before calling
                     // `request`, as at 916.
                     responder(HttpResponse{status, {{"Content-Type", "text/plain"}}, {'n', 'o'}});
                 } else if (does == Handler::keeps) {
                     // The responder is moved out so the test can answer later from any thread or
                     // drop it. Under `drops` it is destroyed when the handler returns.
                     kept.emplace(std::move(responder));
                 }
             }});
        requests = std::make_shared<wv::CustomSchemeRequests>(
            std::move(schemes),
            [this](HttpRequest request, Responder responder) {
                app_content_seen.push_back(std::move(request.url));
                responder(HttpResponse{404, {{"Content-Type", "text/plain"}}, {'n', 'f'}});
            },
            false, poster);
        // Responses are made through a `StubEnvironment`, so `refusals` decides which attempts
        // fail.
        requests->use_environment(
            ComPtr<wv::ICoreWebView2Environment>::adopt(new StubEnvironment{refusals}));
    }

    // Builds a POST to `uri`, lets the layer handle it and returns the `Outcome`. The args are
    // dropped on return, so `request_released` later shows whether the layer still holds them.
    std::shared_ptr<Outcome> request(const wchar_t* uri) {
        auto outcome = std::make_shared<Outcome>();
        auto args = ComPtr<wv::ICoreWebView2WebResourceRequestedEventArgs>::adopt(
            new StubArgs{make_request(L"POST", uri), outcome});
        check(SUCCEEDED(requests->handle(*args.get())), "the request is handled");
        return outcome;
    }
};

KANDREL_TEST(webview2_custom_scheme_answer_given_at_once_needs_no_deferral) {
    SchemeFixture fixture{SchemeFixture::Handler::answers};
    const auto outcome = fixture.request(L"http://ipc.localhost/x");
    check_equal(fixture.seen.size(), std::size_t{1}, "the handler got the request");
    // An answer given while the handler runs is put directly, without asking for a deferral.
    check_equal(outcome->deferrals, 0, "no deferral");
    check_equal(outcome->responses, 1, "one response");
    check_equal(outcome->status, 405, "status");
    check_equal(outcome->reason, std::string{"Method Not Allowed"}, "reason phrase");
    check_equal(outcome->headers, std::string{"Content-Type: text/plain"}, "headers");
    check_equal(outcome->body, std::string{"no"}, "body");
    check_equal(fixture.requests->open_requests(), std::size_t{0}, "nothing left open");
}

KANDREL_TEST(webview2_custom_scheme_answer_from_a_worker_completes_on_the_loop_thread) {
    SchemeFixture fixture{SchemeFixture::Handler::keeps};
    const auto outcome = fixture.request(L"http://ipc.localhost/later");
    check_equal(outcome->deferrals, 1, "a request not answered yet is deferred");
    check_equal(outcome->responses, 0, "and has no response yet");
    if (!check(fixture.kept.has_value(), "the handler kept its responder")) {
        return;
    }
    // The responder is moved out of `kept` and then called on a worker thread, away from the loop.
    Responder responder = std::move(*fixture.kept);
    std::thread worker{[&responder] {
        HttpResponse reply{200, {{"Corvel-Response", "ok"}}, {'n', 'u', 'l', 'l'}};
        responder(std::move(reply));
    }};
    // Joining first means the answer has already been posted. The completion can happen only when
    // this thread pumps the loop.
    worker.join();
    check(pump_until([&] { return outcome->completions > 0; }), "the deferral is completed");
    check_equal(outcome->responses, 1, "the response was put before");
    check_equal(outcome->body, std::string{"null"}, "with the worker's body");
    check(outcome->completed_on_loop_thread, "on the event-loop thread");
    check_equal(fixture.requests->open_requests(), std::size_t{0}, "nothing left open");
}

// A request never answered (a wrong invoke key) keeps only its deferral: the request object
// and its body go at once, whether the responder is dropped while the handler runs or later
// from another thread; the deferral stays uncompleted until the web view goes.
KANDREL_TEST(webview2_custom_scheme_request_never_answered_keeps_only_its_deferral) {
    SchemeFixture later{SchemeFixture::Handler::keeps};
    const auto dropped_later = later.request(L"http://ipc.localhost/dropped");
    check(!dropped_later->request_released, "held while its answer may still come");
    // The responder is destroyed on the worker thread. Its release of the request reaches the loop
    // only through pumping.
    std::thread worker{[&later] { later.kept.reset(); }};
    worker.join();
    check(pump_until([&] { return dropped_later->request_released; }),
          "the request is let go once its responder is dropped");

    SchemeFixture at_once{SchemeFixture::Handler::drops};
    const auto dropped_at_once = at_once.request(L"http://ipc.localhost/dropped");
    // A single pass through the queue is enough here, because the responder was dropped inside the
    // handler, on this thread.
    kandrel::win32::testing::pump_pending();
    check(dropped_at_once->request_released, "let go when dropped inside the handler too");

    for (auto* fixture : {&later, &at_once}) {
        // Picks the `Outcome` that belongs to this fixture.
        const auto& outcome = fixture == &later ? dropped_later : dropped_at_once;
        check_equal(outcome->deferrals, 1, "deferred, so that the runtime does not go on");
        check(outcome->completions == 0 && outcome->responses == 0 && !outcome->deferral_released,
              "its deferral is held, uncompleted, without a response");
        check(fixture->requests->open_requests() == 0 &&
                  fixture->requests->unanswered_requests() == 1,
              "nothing waits for an answer; one request is kept unanswered");
        // Dropping `requests` stands for the web view going away.
        fixture->requests.reset();
        check(outcome->deferral_released && outcome->completions == 0,
              "the deferral is released with the web view, never completed");
    }
}

// A status outside the phrase table still makes a response, whether it is given at once or
// later: the runtime refuses a response without a reason phrase.
KANDREL_TEST(webview2_custom_scheme_status_outside_the_table_is_answered) {
    SchemeFixture at_once{SchemeFixture::Handler::answers};
    // 299 has no phrase of its own and gets its class's phrase, "Successful".
    at_once.status = 299;
    const auto given = at_once.request(L"http://ipc.localhost/odd");
    check(given->responses == 1 && given->status == 299 && given->reason == "Successful",
          "answered at once with its status and its class's phrase");

    SchemeFixture later{SchemeFixture::Handler::keeps};
    const auto deferred = later.request(L"http://ipc.localhost/odd");
    if (!check(later.kept.has_value(), "the handler kept its responder")) {
        return;
    }
    (*later.kept)(HttpResponse{799, {}, {'x'}});
    check(pump_until([&] { return deferred->completions > 0; }), "the deferral is completed");
    check(deferred->responses == 1 && deferred->status == 799 && deferred->reason == "Unknown" &&
              deferred->body == "x",
          "with the response put before");
}

// When the runtime will not make the handler's response, the page gets a fixed 500 it can read;
// when it makes none at all, the request is held unanswered: neither a deferral completed
// without a response nor a handler returning without one lets the request go on to the network.
KANDREL_TEST(webview2_custom_scheme_response_that_cannot_be_made_never_lets_a_request_through) {
    for (const auto does : {SchemeFixture::Handler::answers, SchemeFixture::Handler::keeps}) {
        const std::string road = does == SchemeFixture::Handler::answers ? "at once" : "later";
        // With one refusal the handler's response is refused and the next attempt, the fixed 500,
        // is made.
        SchemeFixture once{does, 1};
        const auto replaced = once.request(L"http://ipc.localhost/x");
        if (once.kept) {
            (*once.kept)(HttpResponse{200, {{"Corvel-Response", "ok"}}, {'n', 'u', 'l', 'l'}});
        }
        check(pump_until([&] { return replaced->responses > 0; }), "a response is put, " + road);
        check(replaced->status == 500 && replaced->reason == "Internal Server Error" &&
                  replaced->body == "failed to create the response" &&
                  replaced->headers == "Content-Type: text/plain\r\nAccess-Control-Allow-Origin: *",
              "the fixed 500, readable by the page, " + road);
        // Given at once, there is no deferral and no completion (0 and 0). Given later, there is
        // one of each (1 and 1).
        check(replaced->completions == replaced->deferrals, "its deferral completed, " + road);
        check(once.requests->open_requests() == 0 && once.requests->unanswered_requests() == 0,
              "nothing left open, " + road);

        // With every attempt refused, even the fixed 500 cannot be made.
        SchemeFixture never{does, -1};
        const auto held = never.request(L"http://ipc.localhost/x");
        if (never.kept) {
            (*never.kept)(HttpResponse{200, {{"Corvel-Response", "ok"}}, {'n', 'u', 'l', 'l'}});
        }
        kandrel::win32::testing::pump_pending();
        check(held->responses == 0 && held->deferrals == 1 && held->completions == 0,
              "no response: deferred and held uncompleted, " + road);
        check(never.requests->open_requests() == 0 && never.requests->unanswered_requests() == 1 &&
                  held->request_released,
              "kept as a request never answered, its body let go, " + road);
        never.requests.reset();
        check(held->deferral_released && held->completions == 0,
              "released with the web view, never completed, " + road);
    }
}

KANDREL_TEST(webview2_custom_scheme_late_answers_after_the_web_view_went_are_dropped) {
    SchemeFixture fixture{SchemeFixture::Handler::keeps};
    const auto outcome = fixture.request(L"http://ipc.localhost/late");
    Responder responder = std::move(*fixture.kept);
    // The web view goes and the poster is closed before the worker answers, so the late answer has
    // nowhere to go.
    fixture.requests.reset();
    fixture.poster->close();
    std::thread worker{[&responder] { responder(HttpResponse{}); }};
    worker.join();
    kandrel::win32::testing::pump_pending();
    check_equal(outcome->responses, 0, "no response for a web view that is gone");
    check_equal(outcome->completions, 0, "and no completion");
}

KANDREL_TEST(webview2_request_of_no_custom_scheme_is_left_to_the_runtime) {
    SchemeFixture fixture{SchemeFixture::Handler::answers};
    // The second address only starts with "corvel.localhost", and the third has it only in its
    // query. Neither counts as the application's own host.
    for (const wchar_t* uri :
         {L"https://app.quellmark.example/index.js", L"http://corvel.localhost.example/",
          L"http://x/?corvel.localhost"}) {
        const auto outcome = fixture.request(uri);
        check(outcome->deferrals == 0 && outcome->responses == 0, "nothing is put or deferred");
    }
    check(fixture.seen.empty() && fixture.app_content_seen.empty(), "no handler is called");
}

KANDREL_TEST(webview2_request_for_the_applications_own_content_goes_to_its_handler) {
    SchemeFixture fixture{SchemeFixture::Handler::answers};
    // The same host is reached with http, with https and a port, and with user information. Each
    // is taken as the application's own content.
    for (const wchar_t* uri : {L"http://corvel.localhost/x", L"https://corvel.localhost:8443/x",
                               L"http://u:p@corvel.localhost/"}) {
        const auto outcome = fixture.request(uri);
        check(outcome->responses == 1 && outcome->status == 404 && outcome->body == "nf",
              "answered by the handler of the application's own content");
    }
    check_equal(fixture.app_content_seen.size(), std::size_t{3}, "all three reached it");
    check(fixture.seen.empty(), "and no custom scheme's handler");
}

KANDREL_TEST(webview2_wait_serves_posted_tasks_and_fails_on_quit) {
    auto made = kandrel::win32::EventLoop::create();
    if (!check(made.has_value(), "the loop is created")) {
        return;
    }
    bool arrived = false;
    (*made)->post([&arrived] { arrived = true; });
    check(wv::await_completion([&arrived] { return arrived; }).has_value(),
          "a task posted to the loop runs inside the wait and ends it");

    PostQuitMessage(7);
    const auto waited = wv::await_completion([] { return false; });
    check(!waited.has_value(), "a quit message fails the wait");
    // The posted-again quit message is taken off the queue so that it does not end the loop of a
    // later test.
    MSG message{};
    check(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE &&
              message.wParam == 7,
          "and is posted again with its exit code for the event loop");
}

KANDREL_TEST(webview2_host_window_fills_and_follows_its_window) {
    auto definition = kandrel::window::make_main_window_definition("Kandrel");
    definition.width = 400;
    definition.height = 300;
    // The minimum size is cleared so that 400 by 300 is not enlarged to a minimum.
    definition.minWidth.reset();
    definition.minHeight.reset();
    auto window = kandrel::win32::TopLevelWindow::create(definition);
    if (!check(window.has_value(), "the window is made")) {
        return;
    }
    HWND parent = (*window)->handle();
    auto host = kandrel::win32::WebViewHostWindow::create(parent);
    if (!check(host.has_value(), "the host is made")) {
        return;
    }
    HWND child = (*host)->handle();
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    check((style & (WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE)) ==
              (WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE),
          "a visible child that clips its own children");
    // `GW_CHILD` returns the child at the top of the z-order.
    check(GetWindow(parent, GW_CHILD) == child, "on top of the window's children");
    RECT client{};
    GetClientRect(child, &client);
    // A client rectangle's left and top are 0, so its right and bottom are the width and the
    // height.
    check(client.right == 400 && client.bottom == 300, "the host fills the client area");

    std::vector<RECT> bounds;
    (*host)->on_resize([&bounds](const RECT& rect) { bounds.push_back(rect); });
    check((*window)->set_size({520, 410}).has_value(), "the window is resized");
    // The resize messages reach the host only once the queue is served.
    kandrel::win32::testing::pump_pending();
    GetClientRect(child, &client);
    check(client.right == 520 && client.bottom == 410, "the host follows the new client size");
    check(!bounds.empty() && bounds.back().right == 520 && bounds.back().bottom == 410,
          "and reports its new bounds");

    // A second host in the same process: the class registered by the first serves it, and
    // taking it away leaves the first one following.
    auto second = kandrel::win32::WebViewHostWindow::create(parent);
    check(second.has_value(), "a later host is made although its class exists");
    // Destroys the second host object; the first must go on following the window.
    second->reset();
    check((*window)->set_size({480, 360}).has_value(), "the window is resized again");
    kandrel::win32::testing::pump_pending();
    GetClientRect(child, &client);
    check(client.right == 480 && client.bottom == 360, "the first host still follows");

    // Moves of the window and the focus it gets are passed on.
    int moves = 0;
    int focused = 0;
    (*host)->on_parent_moved([&moves] { ++moves; });
    (*host)->on_parent_focused([&focused] { ++focused; });
    check((*window)->set_position({60, 70}).has_value(), "the window is moved");
    kandrel::win32::testing::pump_pending();
    check(moves > 0 && focused == 0, "a move is reported, and only the move");
    const int moved_before = moves;
    // `SendMessageW` delivers synchronously, so each of the two sends must be counted before the
    // next line runs.
    SendMessageW(parent, WM_SETFOCUS, 0, 0);
    SendMessageW(parent, WM_SETFOCUS, 0, 0);
    check(focused == 2 && moves == moved_before, "each focus the window gets is reported");
    // Focus given to the host's own window must not count as focus for the top-level window.
    SendMessageW(child, WM_SETFOCUS, 0, 0);
    check_equal(focused, 2, "the host's own focus is not the window's");
    (*host)->on_parent_moved(nullptr);
    (*host)->on_parent_focused(nullptr);
    // The handlers were cleared with nullptr, so this move must reach neither of the earlier
    // callbacks.
    check((*window)->set_position({80, 90}).has_value(), "moved again without the handlers");

    // Destroying the host object must destroy its window too. The resize that follows must then
    // work without a host.
    host->reset();
    check(IsWindow(child) == FALSE, "the host window goes with its object");
    check((*window)->set_size({300, 200}).has_value(), "the window still resizes without it");
    kandrel::win32::testing::pump_pending();

    // The other way round: the window goes first and takes the host along.
    auto third = kandrel::win32::WebViewHostWindow::create(parent);
    if (!check(third.has_value(), "a host is made again")) {
        return;
    }
    // The window goes while the third host still exists. The host must notice this and answer a
    // null handle.
    window->reset();
    check((*third)->handle() == nullptr, "the host knows its window is gone");
    third->reset();
}

}  // namespace
