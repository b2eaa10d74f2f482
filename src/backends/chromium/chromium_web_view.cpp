/*
 * Creates a web view on a Chromium page target and serves it over the DevTools protocol. create
 * either takes the app window the browser opened or makes a new target, in a fresh browser context
 * when incognito. It then attaches a flattened session, reads the target's browser context and
 * browser window, and builds the ChromiumWebView, whose constructor subscribes to events before
 * any setup command is sent. Afterwards every event passes through the handlers set up in watch to
 * on_session_event, which records frame addresses, hands paused requests to the matching custom
 * scheme handler, passes binding calls to on_message, and sets up or forgets child frame and
 * worker sessions. A TargetGuard closes the new target on every failure up to the point where the
 * window is bound.
 */
#include "src/backends/chromium/chromium_web_view.hpp"

#include <utility>

#include "src/backends/chromium/fetch_translation.hpp"
#include "src/backends/chromium/json_members.hpp"
#include "src/backends/chromium/page_setup.hpp"
#include "src/backends/chromium/window_bounds.hpp"
#include "src/webview/custom_scheme_filter.hpp"

namespace kandrel::chromium {

namespace {

// Puts the DevTools method in front of the reason, so the error names the failing step, e.g.
// "Target.createTarget: no target".
platform::PlatformError failed(std::string_view method, const std::string& why) {
    return platform::PlatformError{std::string{method} + ": " + why};
}

// Settings the installed browser may not offer are skipped, as the product skips settings its
// runtime lacks; every other step must succeed.
bool optional_step(std::string_view method) {
    // Only methods of the Emulation domain count as optional; in create's setup loop a failing
    // Emulation command is passed over, while any other failed command ends create.
    return method.starts_with("Emulation.");
}

// The screen the page sees, in physical pixels.
std::optional<platform::Monitor> screen_of(DevToolsClient& client, const std::string& session) {
    // Asks the page for its screen origin, size and device pixel ratio as one array of five
    // numbers, returned by value; any failed call or malformed answer gives nullopt, and bind then
    // keeps the window's earlier monitor.
    auto result = client.call(
        "Runtime.evaluate",
        {{"expression",
          "[screen.left || 0, screen.top || 0, screen.width, screen.height, devicePixelRatio]"},
         {"returnByValue", true}},
        session, command_bound);
    if (!result) {
        return std::nullopt;
    }
    const json::Value* outer = object_member(*result, "result");
    const json::Value* value = outer != nullptr ? member(*outer, "value") : nullptr;
    if (value == nullptr || !value->is_array() || value->size() != 5) {
        return std::nullopt;
    }
    for (const json::Value& number : *value) {
        if (!number.is_number()) {
            return std::nullopt;
        }
    }
    // A ratio of zero or below counts as 1. For example, a CSS width of 1280 with ratio 1.5 gives
    // 1920 physical pixels.
    const double scale = (*value)[4].get<double>() > 0 ? (*value)[4].get<double>() : 1.0;
    const auto pixels = [&](std::size_t i) { return (*value)[i].get<double>() * scale; };
    // Rejects a size of zero or less and any value beyond a million in either direction, which
    // keeps the int32 and uint32 casts below in range.
    if (!(pixels(2) > 0) || !(pixels(3) > 0) || pixels(2) > 1e6 || pixels(3) > 1e6 ||
        pixels(0) < -1e6 || pixels(0) > 1e6 || pixels(1) < -1e6 || pixels(1) > 1e6) {
        return std::nullopt;
    }
    return platform::Monitor{
        {static_cast<std::int32_t>(pixels(0)), static_cast<std::int32_t>(pixels(1))},
        {static_cast<std::uint32_t>(pixels(2)), static_cast<std::uint32_t>(pixels(3))}};
}

// Closes a target whose web view did not come about.
struct TargetGuard {
    DevToolsClient& client;
    std::string target_id;
    bool keep{false};
    // Fires closeTarget without waiting for it, unless keep was set or no target id was ever
    // obtained; thus each early return of create after the guard is built closes the target it
    // made or took.
    ~TargetGuard() {
        if (!keep && !target_id.empty()) {
            (void)client.send("Target.closeTarget", {{"targetId", target_id}});
        }
    }
};

}  // namespace

platform::PlatformResult<std::unique_ptr<ChromiumWebView>> ChromiumWebView::create(
    ChromiumWindow& window, platform::WebViewSpec spec, std::shared_ptr<BrowserProcess> browser,
    linux_platform::LinuxEventLoop& loop) {
    DevToolsClient& client = browser->client();
    std::string target_id;
    // An incognito view always gets a new target in a browser context of its own, so it never
    // takes the app window.
    if (!spec.settings.incognito) {
        // The browser opened it at this window's size and position (ChromiumPlatform).
        target_id = browser->take_app_window(loop, browser_start_bound).value_or("");
    }
    // Reached when incognito, or when no app window was handed over within browser_start_bound;
    // the new window is given the size the ChromiumWindow was asked for, and its position only if
    // one was requested.
    if (target_id.empty()) {
        json::Value target_params{{"url", "about:blank"}, {"newWindow", true}};
        target_params["width"] = window.requested_size().width;
        target_params["height"] = window.requested_size().height;
        if (auto position = window.requested_position()) {
            target_params["left"] = position->x;
            target_params["top"] = position->y;
        }
        if (spec.settings.incognito) {
            // With disposeOnDetach the browser disposes of this context when the connection that
            // created it detaches.
            auto context = client.call("Target.createBrowserContext", {{"disposeOnDetach", true}},
                                       {}, command_bound);
            if (!context) {
                return std::unexpected(failed("Target.createBrowserContext", context.error()));
            }
            target_params["browserContextId"] = string_member(*context, "browserContextId");
        }
        auto created =
            client.call("Target.createTarget", std::move(target_params), {}, command_bound);
        if (!created) {
            return std::unexpected(failed("Target.createTarget", created.error()));
        }
        target_id = string_member(*created, "targetId");
    }
    // The guard takes the id even if it is empty; the check below then fails with "no target" and
    // the guard's destructor sends nothing.
    TargetGuard guard{client, std::move(target_id)};
    if (guard.target_id.empty()) {
        return std::unexpected(failed("Target.createTarget", "no target"));
    }
    browser->adopt_target(guard.target_id);

    // flatten makes the page session's traffic travel over this same connection, addressed by
    // sessionId, which is what the session arguments of call, send and subscribe rely on.
    auto attached =
        client.call("Target.attachToTarget", {{"targetId", guard.target_id}, {"flatten", true}}, {},
                    command_bound);
    // An empty sessionId is reported as "no session", and a failed call with the client's own
    // error text.
    if (!attached || string_member(*attached, "sessionId").empty()) {
        return std::unexpected(
            failed("Target.attachToTarget", attached ? "no session" : attached.error()));
    }
    const std::string session = string_member(*attached, "sessionId");
    auto described =
        client.call("Target.getTargetInfo", {{"targetId", guard.target_id}}, {}, command_bound);
    const json::Value* target_info = described ? object_member(*described, "targetInfo") : nullptr;
    if (target_info == nullptr) {
        return std::unexpected(
            failed("Target.getTargetInfo", described ? "no target" : described.error()));
    }
    // Kept so that attach_shared_worker claims only shared workers of this same browser context.
    const std::string browser_context = string_member(*target_info, "browserContextId");
    auto placed = client.call("Browser.getWindowForTarget", {{"targetId", guard.target_id}}, {},
                              command_bound);
    if (!placed) {
        return std::unexpected(failed("Browser.getWindowForTarget", placed.error()));
    }
    // bind needs both the window id and readable bounds, so a missing one of either ends create.
    const auto window_id = integer_member(*placed, "windowId");
    std::optional<WindowBounds> bounds;
    if (const json::Value* bounds_value = object_member(*placed, "bounds")) {
        bounds = read_window_bounds(*bounds_value);
    }
    if (!window_id || !bounds) {
        return std::unexpected(failed("Browser.getWindowForTarget", "no window"));
    }

    // From here on the events of the session are ours, before the first of them is asked for.
    auto web_view = std::make_unique<ChromiumWebView>(window, std::move(spec), browser,
                                                      guard.target_id, session, browser_context);
    // Shared-worker attachment is requested in the browser's own session (the empty session),
    // unlike the page setup below; the workers then arrive through the browser-level subscription
    // made in watch.
    DevToolsCommand shared_workers = shared_worker_attachment();
    if (auto done =
            client.call(shared_workers.method, std::move(shared_workers.params), {}, command_bound);
        !done) {
        return std::unexpected(failed(shared_workers.method, done.error()));
    }
    // Uses the spec now owned by the web view, since spec was moved into it; each command is
    // awaited in turn before the next is sent.
    for (DevToolsCommand& command : page_setup_commands(web_view->spec_)) {
        auto done = client.call(command.method, std::move(command.params), session, command_bound);
        if (!done && !optional_step(command.method)) {
            return std::unexpected(failed(command.method, done.error()));
        }
    }
    const std::optional<platform::Monitor> monitor = screen_of(client, session);
    // Set just before bind: from here on the window owns the target, and its destructor or destroy
    // closes it.
    guard.keep = true;
    window.bind(browser, guard.target_id, session, *window_id, *bounds, monitor);

    // A target made here already shows about:blank, so that address is not navigated to again.
    if (web_view->spec_.address != "about:blank") {
        // Where it leads is the page's business: a failed load shows in the page.
        (void)client.send("Page.navigate", {{"url", web_view->spec_.address}}, session);
    }
    // Goes through the window, which does nothing when it is hidden or minimised.
    if (web_view->spec_.settings.focus) {
        (void)window.set_focus();
    }
    return web_view;
}

ChromiumWebView::ChromiumWebView(ChromiumWindow& window, platform::WebViewSpec spec,
                                 std::shared_ptr<BrowserProcess> browser, std::string target_id,
                                 std::string session_id, std::string browser_context)
    : window_{window},
      spec_{std::move(spec)},
      browser_{std::move(browser)},
      target_id_{std::move(target_id)},
      session_id_{std::move(session_id)},
      browser_context_{std::move(browser_context)} {
    // Subscribing in the constructor means the handlers exist before create sends the first setup
    // command.
    watch();
}

// Gives back each shared-worker session this view claimed in attach_shared_worker.
ChromiumWebView::~ChromiumWebView() {
    for (const std::string& session : shared_workers_) {
        browser_->release_shared_worker(session);
    }
}

// Three subscriptions: browser-level events (the empty session) for the page's own end and for
// shared workers, loss of the connection, and the events of the page's own session.
void ChromiumWebView::watch() {
    DevToolsClient& client = browser_->client();
    subscriptions_.push_back(
        client.subscribe({}, [this](std::string_view method, const json::Value& params) {
            // The page is gone when its target is destroyed or its session detaches; either event
            // closes the window through target_gone, which ignores repeats.
            const bool ours = (method == "Target.targetDestroyed" &&
                               string_member(params, "targetId") == target_id_) ||
                              (method == "Target.detachedFromTarget" &&
                               string_member(params, "sessionId") == session_id_);
            if (ours) {
                window_.target_gone();
            } else if (method == "Target.attachedToTarget") {
                attach_shared_worker(params);
            } else if (method == "Target.detachedFromTarget") {
                forget_child(string_member(params, "sessionId"));
            }
        }));
    // A lost connection is treated like the page target ending.
    subscriptions_.push_back(client.on_lost([this](const std::string&) { window_.target_gone(); }));
    subscriptions_.push_back(
        client.subscribe(session_id_, [this](std::string_view method, const json::Value& params) {
            on_session_event(session_id_, method, params);
        }));
}

void ChromiumWebView::on_session_event(const std::string& session, std::string_view method,
                                       const json::Value& params) {
    // Every event reaches frames_ before it is dispatched, so the frame records are up to date
    // when a binding call is handled.
    frames_.observe(session, method, params);
    if (method == "Fetch.requestPaused") {
        on_request_paused(session, params);
    } else if (method == "Runtime.bindingCalled") {
        on_binding_called(session, params);
    } else if (method == "Target.attachedToTarget") {
        // Children's own sessions are routed back here by attach_child, so frames nested inside
        // frames are attached the same way.
        attach_child(params);
    } else if (method == "Target.detachedFromTarget") {
        forget_child(string_member(params, "sessionId"));
    }
}

// An unknown session changes nothing; only a session this view claimed as a shared worker is
// released to the browser process.
void ChromiumWebView::forget_child(const std::string& session) {
    frames_.forget_session(session);
    children_.erase(session);
    if (shared_workers_.erase(session) != 0) {
        browser_->release_shared_worker(session);
    }
}

void ChromiumWebView::attach_shared_worker(const json::Value& params) {
    const std::string child = string_member(params, "sessionId");
    const json::Value* info = object_member(params, "targetInfo");
    // Another web view's, or one of a browser context no web view of ours shows.
    if (child.empty() || info == nullptr || string_member(*info, "type") != "shared_worker" ||
        string_member(*info, "browserContextId") != browser_context_ ||
        !browser_->claim_shared_worker(child)) {
        return;
    }
    shared_workers_.insert(child);
    attach_child(params);
}

void ChromiumWebView::attach_child(const json::Value& params) {
    const std::string child = string_member(params, "sessionId");
    const json::Value* info = object_member(params, "targetInfo");
    if (child.empty() || info == nullptr) {
        return;
    }
    DevToolsClient& client = browser_->client();
    const std::string type = string_member(*info, "type");
    // Iframes get the full page setup and workers the worker setup; any other target type gets no
    // subscription and is only resumed.
    const bool frame = type == "iframe";
    if (frame || type == "worker" || type == "shared_worker" || type == "service_worker") {
        // insert_or_assign replaces the earlier subscription if a session id turns up again.
        children_.insert_or_assign(
            child, client.subscribe(
                       child, [this, child](std::string_view method, const json::Value& event) {
                           on_session_event(child, method, event);
                       }));
        // Sent in order and not awaited: the target stays paused until the last of them.
        for (DevToolsCommand& command :
             frame ? page_setup_commands(spec_) : worker_setup_commands(spec_)) {
            (void)client.send(command.method, std::move(command.params), child);
        }
    }
    // Anything else gets nothing of ours, but must not stay paused.
    (void)client.send("Runtime.runIfWaitingForDebugger", json::Value::object(), child);
}

void ChromiumWebView::on_request_paused(const std::string& session, const json::Value& params) {
    // An event read_paused_request cannot read is ignored.
    auto paused = read_paused_request(params);
    if (!paused) {
        return;
    }
    const std::shared_ptr<DevToolsClient>& client = browser_->shared_client();
    const platform::CustomSchemeHandler* handler = handler_for(paused->request.url);
    // A request that no handler of ours claims is let go on unchanged.
    if (handler == nullptr) {
        (void)client->send("Fetch.continueRequest", {{"requestId", paused->request_id}}, session);
        return;
    }
    // The responder keeps the connection only weakly, so an answer that comes after the browser
    // has gone does nothing.
    const std::weak_ptr<DevToolsClient> weak = client;
    platform::Responder responder = [weak, session,
                                     id = paused->request_id](platform::HttpResponse response) {
        auto connection = weak.lock();
        if (!connection) {
            return;
        }
        // A response the browser refuses (a bad status or header) fails the request rather
        // than leaving it paused for ever.
        (void)connection->send("Fetch.fulfillRequest", fulfill_parameters(id, response), session,
                               [weak, session, id](CommandResult result) {
                                   if (result) {
                                       return;
                                   }
                                   if (auto again = weak.lock()) {
                                       (void)again->send(
                                           "Fetch.failRequest",
                                           {{"requestId", id}, {"errorReason", "Failed"}}, session);
                                   }
                               });
    };
    // Example: a large POST arrives with body_missing set; its post data is fetched, copied into
    // the request body, and only then is the handler called.
    if (paused->body_missing && !paused->network_id.empty()) {
        // The body was too large for the event: ask for it, then hand the request over.
        auto request = std::make_shared<platform::HttpRequest>(std::move(paused->request));
        auto pending = std::make_shared<platform::Responder>(std::move(responder));
        (void)client->send("Network.getRequestPostData", {{"requestId", paused->network_id}},
                           session, [request, pending, handler = *handler](CommandResult result) {
                               if (result) {
                                   const std::string data = string_member(*result, "postData");
                                   request->body.assign(data.begin(), data.end());
                               }
                               handler(std::move(*request), std::move(*pending));
                           });
        return;
    }
    // A copy: the handler may end this web view before it returns.
    const platform::CustomSchemeHandler call = *handler;
    call(std::move(paused->request), std::move(responder));
}

const platform::CustomSchemeHandler* ChromiumWebView::handler_for(std::string_view url) const {
    // Matching depends on the custom schemes, the app content and the https_scheme setting
    // together.
    return webview::request_handler_for(spec_.custom_schemes, spec_.app_content, url,
                                        spec_.settings.https_scheme);
}

void ChromiumWebView::on_binding_called(const std::string& session, const json::Value& params) {
    // Calls to other bindings, and every call when no message handler is set, are dropped.
    if (string_member(params, "name") != message_binding || !spec_.on_message) {
        return;
    }
    const auto context = integer_member(params, "executionContextId");
    if (!context) {
        return;
    }
    // The execution context together with its session identifies the posting document; the address
    // comes from what frames_ recorded.
    auto address = frames_.document_address(session, *context);
    if (!address) {
        return;  // a document the browser never told us of: its text cannot be placed
    }
    // A copy, for the same reason as in on_request_paused.
    const platform::MessageHandler handler = spec_.on_message;
    handler(std::move(*address), string_member(params, "payload"));
}

// Only the send is checked: a false return is reported as the browser being gone, and the script's
// result or error is never awaited.
platform::PlatformResult<void> ChromiumWebView::evaluate_script(std::string_view script) {
    // Commands of one session run in the order sent, so scripts run in the order evaluated.
    if (!browser_->client().send("Runtime.evaluate",
                                 {{"expression", script}, {"awaitPromise", false}}, session_id_)) {
        return std::unexpected(platform::PlatformError{"the browser is gone"});
    }
    return {};
}

}  // namespace kandrel::chromium
