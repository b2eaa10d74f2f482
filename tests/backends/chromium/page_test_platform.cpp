/*
 * Wraps each web view the Chromium platform creates so that what a page sends to the host is
 * written to the shared road log. The page-call scheme handler, the app-content handler and the
 * message handler are each replaced by a lambda that logs and then forwards to the original, and
 * replies are logged by wrapping the responder handed inward. create_web_view installs these
 * wrappers on the spec before the base platform builds the view, then attaches the input seam and
 * a console subscription to the created view. It returns an ObservedWebView that holds both.
 * Posted messages with the input prefix never reach the shell; they become mouse events on the top
 * page's DevTools session.
 */
#include "tests/backends/chromium/page_test_platform.hpp"

#include <utility>

#include "src/backends/chromium/chromium_web_view.hpp"
#include "src/backends/chromium/json_members.hpp"
#include "src/ipc/http_headers.hpp"
#include "src/ipc/request_path.hpp"
#include "support/text/ascii_case.hpp"

namespace kandrel::chromium::testing {

namespace {

// The first header of that name, in any letter case; empty when there is none.
std::string header_value(const std::vector<platform::HttpHeader>& headers, std::string_view name) {
    const platform::HttpHeader* found = ipc::find_header(headers, name);
    return found != nullptr ? found->value : std::string{};
}

// The call itself, or the preflight that asks leave to send its headers.
bool asks_to_fail(const platform::HttpRequest& request) {
    // A call carries the fail header itself; any non-empty value counts, and an empty value is
    // treated as absent.
    if (!header_value(request.headers, fail_header).empty()) {
        return true;
    }
    // A CORS preflight does not carry the header, only its name listed in
    // Access-Control-Request-Headers. Both sides are lowercased and the test is a substring
    // search, so a list such as "content-type,kandrel-test-fail" matches.
    return request.method == "OPTIONS" &&
           text::ascii_lowercase(header_value(request.headers, "Access-Control-Request-Headers"))
                   .find(text::ascii_lowercase(fail_header)) != std::string::npos;
}

// Every request is logged on arrival as "blocked" or "scheme". Failing ones are answered here with
// a bare 200 that lacks the CORS headers, so the browser rejects it and inner never sees the
// request. Non-POSTs such as preflights pass straight through. POSTs get a responder wrapper that
// logs the reply before handing it on.
platform::CustomSchemeHandler observed_scheme(platform::CustomSchemeHandler inner,
                                              std::shared_ptr<RoadLog> log) {
    return [inner = std::move(inner), log = std::move(log)](platform::HttpRequest request,
                                                            platform::Responder responder) {
        const bool fail = asks_to_fail(request);
        // Computed before the request is moved into inner, because the reply lambda still needs it
        // after the move.
        std::string command = ipc::command_from_request_address(request.url);
        // Written before any answer, so a request that never gets a reply still shows up; bytes is
        // the body size, e.g. over 20 MiB for the large call of the load test.
        log->write({{"road", fail ? "blocked" : "scheme"},
                    {"method", request.method},
                    {"command", command},
                    {"origin", header_value(request.headers, "Origin")},
                    {"case", header_value(request.headers, case_header)},
                    {"bytes", request.body.size()}});
        if (fail) {
            responder(platform::HttpResponse{200, {{"Content-Type", "text/plain"}}, {}});
            return;
        }
        if (request.method != "POST") {
            inner(std::move(request), std::move(responder));
            return;
        }
        inner(std::move(request),
              [log, command = std::move(command),
               responder = std::move(responder)](platform::HttpResponse response) mutable {
                  // Caps the logged body at 200 bytes, so a 1 MiB reply adds only a short line
                  // while a 50-byte body is logged whole.
                  const std::size_t shown = std::min<std::size_t>(response.body.size(), 200);
                  log->write({{"road", "reply"},
                              {"command", command},
                              {"status", response.status},
                              {"response", header_value(response.headers, "Corvel-Response")},
                              {"body", std::string(response.body.begin(),
                                                   response.body.begin() +
                                                       static_cast<std::ptrdiff_t>(shown))}});
                  // Forwarded only after the log write, so the reply entry exists by the time the
                  // page sees the answer.
                  responder(std::move(response));
              });
    };
}

// Like observed_scheme but logs only when the host answers. Method and url are copied out first
// because the request is moved into inner.
platform::CustomSchemeHandler observed_app_content(platform::CustomSchemeHandler inner,
                                                   std::shared_ptr<RoadLog> log) {
    return [inner = std::move(inner), log = std::move(log)](platform::HttpRequest request,
                                                            platform::Responder responder) {
        std::string method = request.method;
        std::string url = request.url;
        inner(std::move(request),
              [log, method = std::move(method), url = std::move(url),
               responder = std::move(responder)](platform::HttpResponse response) mutable {
                  log->write({{"road", "app-content"},
                              {"method", method},
                              {"url", url},
                              {"status", response.status}});
                  responder(std::move(response));
              });
    };
}

// Starts with a null command and blocked and an empty case, so a text that is not a JSON object
// still yields an entry with every key. Parsing runs with exceptions off: bad JSON gives a
// discarded value instead of a throw.
json::Value message_entry(const std::string& document, const std::string& text) {
    json::Value entry{{"road", "message"},
                      {"command", nullptr},
                      {"blocked", nullptr},
                      {"case", ""},
                      {"document", document}};
    const json::Value message = json::Value::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        return entry;
    }
    entry["command"] = string_member(message, "cmd");
    if (const json::Value* options = object_member(message, "options")) {
        // blocked stays null unless bool_member finds customProtocolIpcBlocked among the options.
        if (const auto blocked = bool_member(*options, "customProtocolIpcBlocked")) {
            entry["blocked"] = *blocked;
        }
        // The test case name travels in the call's option headers, the same name the scheme road
        // reads from the request headers.
        if (const json::Value* headers = object_member(*options, "headers")) {
            entry["case"] = string_member(*headers, case_header);
        }
    }
    return entry;
}

// Raises the mouse input a page asks for on the top page's session, where the browser routes
// it to whatever frame is under the point, as it does a user's.
class InputSeam {
  public:
    // Set once the view exists and cleared by ObservedWebView's destructor, so a late input
    // request finds null and is logged as an error instead of reaching a destroyed view.
    void attach(ChromiumWebView* web_view) { web_view_ = web_view; }

    // A request that is not a JSON object with numeric x and y, or one arriving while no view is
    // attached, is logged as an input error and sends nothing.
    void press(std::string_view request, RoadLog& log) const {
        const json::Value asked = json::Value::parse(request, nullptr, false);
        const json::Value* x = asked.is_object() ? member(asked, "x") : nullptr;
        const json::Value* y = asked.is_object() ? member(asked, "y") : nullptr;
        if (web_view_ == nullptr || x == nullptr || y == nullptr || !x->is_number() ||
            !y->is_number()) {
            log.write({{"road", "input"}, {"error", std::string{request}}});
            return;
        }
        std::string button = string_member(asked, "button");
        if (button.empty()) {
            button = "left";
        }
        // Pressed-buttons bitmask for the press event: left 1, right 2, and any other name, middle
        // included, 4. For example, "right" gives button "right" with buttons 2; the release then
        // reports buttons 0.
        const int buttons = button == "left" ? 1 : button == "right" ? 2 : 4;
        const std::int64_t clicks = integer_member(asked, "clickCount").value_or(1);
        // Input goes to the top page's session; the browser, not this code, picks the frame under
        // the point.
        const std::string& session = web_view_->session_for_tests();
        DevToolsClient& client = web_view_->devtools_for_tests();
        // Commands of one session run in the order sent.
        (void)client.send("Input.dispatchMouseEvent",
                          {{"type", "mouseMoved"}, {"x", *x}, {"y", *y}}, session);
        (void)client.send("Input.dispatchMouseEvent",
                          {{"type", "mousePressed"},
                           {"x", *x},
                           {"y", *y},
                           {"button", button},
                           {"buttons", buttons},
                           {"clickCount", clicks}},
                          session);
        (void)client.send("Input.dispatchMouseEvent",
                          {{"type", "mouseReleased"},
                           {"x", *x},
                           {"y", *y},
                           {"button", button},
                           {"buttons", 0},
                           {"clickCount", clicks}},
                          session);
    }

  private:
    ChromiumWebView* web_view_{nullptr};
};

// Messages with the input prefix are handed to the seam and not forwarded, so the shell never sees
// them as page calls. Every other message is logged first, then passed on.
platform::MessageHandler observed_messages(platform::MessageHandler inner,
                                           std::shared_ptr<RoadLog> log,
                                           std::shared_ptr<InputSeam> input) {
    return [inner = std::move(inner), log = std::move(log), input = std::move(input)](
               std::string document, std::string message) {
        if (message.starts_with(input_request_prefix)) {
            input->press(std::string_view{message}.substr(input_request_prefix.size()), *log);
            return;
        }
        log->write(message_entry(document, message));
        // on_message may be empty when the spec had none; the log entry is still written.
        if (inner) {
            inner(std::move(document), std::move(message));
        }
    };
}

// Text of one argument in the DevTools remote-object form: a string value as is, any other value
// as its JSON, and a value-less object by its description.
std::string argument_text(const json::Value& argument) {
    if (const json::Value* value = member(argument, "value")) {
        return value->is_string() ? value->get<std::string>() : value->dump();
    }
    return string_member(argument, "description");
}

EventHandler console_observer(std::shared_ptr<RoadLog> log) {
    return [log = std::move(log)](std::string_view method, const json::Value& params) {
        if (method == "Runtime.consoleAPICalled") {
            std::string text;
            if (const json::Value* arguments = member(params, "args");
                arguments != nullptr && arguments->is_array()) {
                for (const json::Value& argument : *arguments) {
                    // Arguments are joined with single spaces, so console.warn("a", 3) logs "a 3".
                    text += (text.empty() ? "" : " ") + argument_text(argument);
                }
            }
            log->write(
                {{"road", "console"}, {"type", string_member(params, "type")}, {"text", text}});
        } else if (method == "Runtime.exceptionThrown") {
            // For an exception, the thrown object's text is preferred, then the details' own text,
            // and failing both an empty string.
            const json::Value* details = object_member(params, "exceptionDetails");
            const json::Value* exception =
                details != nullptr ? object_member(*details, "exception") : nullptr;
            log->write({{"road", "exception"},
                        {"text", exception != nullptr ? argument_text(*exception)
                                 : details != nullptr ? string_member(*details, "text")
                                                      : std::string{}}});
        }
    };
}

// The web view as the shell sees it, holding the seams of its page for as long as it lives.
class ObservedWebView final : public platform::WebView {
  public:
    ObservedWebView(std::unique_ptr<platform::WebView> inner, std::shared_ptr<InputSeam> input,
                    Subscription console)
        : inner_{std::move(inner)}, input_{std::move(input)}, console_{std::move(console)} {}
    // Detaches the seam so an input message arriving after this view is gone finds no view. The
    // seam itself may outlive the view through the message handler's shared pointer.
    ~ObservedWebView() override { input_->attach(nullptr); }

    [[nodiscard]] std::string_view label() const override { return inner_->label(); }
    [[nodiscard]] platform::Window& window() override { return inner_->window(); }
    platform::PlatformResult<void> evaluate_script(std::string_view script) override {
        return inner_->evaluate_script(script);
    }

  private:
    std::unique_ptr<platform::WebView> inner_;
    std::shared_ptr<InputSeam> input_;
    Subscription console_;
};

}  // namespace

// The wrappers go onto the spec before the base creates the view, because the view takes its
// handlers from the spec. The input seam is made first and shared with the message handler, then
// attached once the view exists.
platform::PlatformResult<std::unique_ptr<platform::WebView>> PageTestPlatform::create_web_view(
    platform::Window& host, const window::WindowDefinition& definition,
    platform::WebViewSpec spec) {
    auto input = std::make_shared<InputSeam>();
    wrap_page_call_scheme(spec, [this](platform::CustomSchemeHandler inner) {
        return observed_scheme(std::move(inner), log_);
    });
    // Wrapped only when set, so a spec without app content stays without it.
    if (spec.app_content) {
        spec.app_content = observed_app_content(std::move(spec.app_content), log_);
    }
    spec.on_message = observed_messages(std::move(spec.on_message), log_, input);
    auto created = FixedKeyPlatform::create_web_view(host, definition, std::move(spec));
    if (!created) {
        return created;
    }
    // Input and console both need the Chromium view's DevTools session, so any other kind of view
    // is refused with an error instead of being returned unobserved.
    auto* web_view = dynamic_cast<ChromiumWebView*>(created->get());
    if (web_view == nullptr) {
        return std::unexpected(platform::PlatformError{"not a web view of the Chromium platform"});
    }
    input->attach(web_view);
    Subscription console = web_view->devtools_for_tests().subscribe(web_view->session_for_tests(),
                                                                    console_observer(log_));
    return std::unique_ptr<platform::WebView>{
        std::make_unique<ObservedWebView>(std::move(*created), input, std::move(console))};
}

}  // namespace kandrel::chromium::testing
