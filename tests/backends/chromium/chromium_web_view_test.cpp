// The Chromium stand-in in a real headless browser, against a frontend the test serves itself.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "context/window/user_agent.hpp"
#include "src/backends/chromium/chromium_platform.hpp"
#include "src/backends/linux/linux_event_loop.hpp"
#include "tests/backends/chromium/browser_test_support.hpp"

namespace kandrel::chromium {
namespace {

using namespace std::chrono_literals;
using testing::FrontendServer;
using testing::TemporaryFolder;

// The first address the web view opens; its query must reach the server unchanged, and it is also
// the document address expected on every message the top page posts.
constexpr std::string_view frontend_address = "https://app.quellmark.example/?app=palvery";
// Address of the cross-origin iframe that index_page holds, compared with the document of the
// messages posted from inside that frame.
constexpr std::string_view frame_address = "https://frame.other.example/frame.html";
// The URL the custom-scheme handler must see for the page's POST, with the percent escapes kept
// exactly as the page wrote them.
constexpr std::string_view ipc_address = "http://ipc.localhost/plugin%3Awindow%7Cminimize";

// The frontend: the top page reports what it sees, calls the custom scheme and holds a
// cross-origin frame that reports too.
constexpr std::string_view index_page = R"(<!doctype html><meta charset="utf-8"><body><script>
const post = (text) => window.chrome.webview.postMessage(text);
post('ua:' + navigator.userAgent);
post('top:' + String(window.__kandrelMark));
post('stored:' + String(localStorage.getItem('kept')));
localStorage.setItem('kept', 'from-an-earlier-run');
window.chrome.webview.postMessage({ not: 'a text' });
fetch('http://ipc.localhost/plugin%3Awindow%7Cminimize', {
  method: 'POST', body: '{"x":1}', headers: { 'Content-Type': 'application/json' } })
  .then((r) => r.text().then((t) => post('reply:' + r.status + ':' + t)))
  .catch((e) => post('fetch-failed:' + e));
</script><iframe src="https://frame.other.example/frame.html"></iframe></body>)";

// A request body of 8 MiB, larger than the browser puts into a paused request's event.
constexpr std::string_view large_body_page = R"(<!doctype html><script>
const body = new Uint8Array(8 << 20);
for (let i = 0; i < body.length; ++i) { body[i] = i % 251; }
fetch('http://ipc.localhost/large', { method: 'POST', body })
  .then((r) => r.text().then((t) => window.chrome.webview.postMessage('large:' + r.status + ':' + t)))
  .catch((e) => window.chrome.webview.postMessage('large-failed:' + e));
</script>)";

// Served as frame.other.example/frame.html; it reports the page-script mark as seen inside the
// frame, so "frame:undefined" would mean the page scripts never reached a cross-origin frame.
constexpr std::string_view frame_page = R"(<!doctype html><meta charset="utf-8"><script>
window.chrome.webview.postMessage('frame:' + String(window.__kandrelMark));
</script>)";

// One message from a page: the address of the document that posted it and its text.
struct Posted {
    std::string document;
    std::string text;
};

// Everything the web view handed back through its message callback and its custom-scheme handler,
// in arrival order; the tests read it between waits on the loop.
struct Seen {
    std::vector<Posted> messages;
    std::vector<platform::HttpRequest> requests;

    // Returns the first message whose text has the prefix, or null; with a repeated prefix the
    // oldest message wins.
    [[nodiscard]] const Posted* message_starting(std::string_view prefix) const {
        for (const Posted& posted : messages) {
            if (posted.text.starts_with(prefix)) {
                return &posted;
            }
        }
        return nullptr;
    }
};

// Finds the first header whose name matches without regard to case, because browsers send names in
// any case; returns an empty string when absent, so a missing header and an empty one look alike.
std::string header(const platform::HttpRequest& request, std::string_view name) {
    for (const platform::HttpHeader& field : request.headers) {
        if (std::equal(field.name.begin(), field.name.end(), name.begin(), name.end(),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
            return field.value;
        }
    }
    return {};
}

class ChromiumWebViewTest : public ::testing::Test {
  protected:
    // Writes each page under <host>/<path>, which is how the server maps hosts to folders; the
    // server must be running before the environment is prepared, because its port is only known
    // then.
    void SetUp() override {
        testing::write_file(site_.path() / "app.quellmark.example" / "index.html", index_page);
        testing::write_file(site_.path() / "frame.other.example" / "frame.html", frame_page);
        testing::write_file(site_.path() / "app.quellmark.example" / "large.html", large_body_page);
        server_ = std::make_unique<FrontendServer>(site_.path());
        testing::prepare_browser_environment(server_->port());
    }

    // A platform with its loop, the window `main` and its web view on the frontend.
    struct Run {
        // Members are destroyed in reverse order, so the web view goes first, then the window, the
        // loop and last the platform that made them.
        std::unique_ptr<ChromiumPlatform> platform;
        std::unique_ptr<platform::EventLoop> loop;
        std::unique_ptr<platform::Window> window;
        std::unique_ptr<platform::WebView> web_view;
        // Every window event in arrival order, filled by the handler that open installs.
        std::vector<platform::WindowEvent> events;

        // The close and destroy events, in order: "close" and "destroyed".
        [[nodiscard]] std::vector<std::string> lifecycle() const {
            std::vector<std::string> names;
            for (const platform::WindowEvent& event : events) {
                if (std::holds_alternative<platform::CloseRequested>(event)) {
                    names.emplace_back("close");
                } else if (std::holds_alternative<platform::Destroyed>(event)) {
                    names.emplace_back("destroyed");
                }
            }
            return names;
        }

        [[nodiscard]] linux_platform::LinuxEventLoop& linux_loop() const {
            // The wait helpers need run_until, which only the Linux loop has; the reference cast
            // throws std::bad_cast if the platform hands back another loop type.
            return dynamic_cast<linux_platform::LinuxEventLoop&>(*loop);
        }
        bool wait(const std::function<bool()>& done, std::chrono::milliseconds bound = 30s) {
            // Pumps the loop until done returns true or bound passes, and returns false on
            // timeout; a predicate that never holds turns it into a timed pump.
            return linux_loop().run_until(done, linux_platform::Clock::now() + bound);
        }
        // Drops the web view before its window, as destruction would, while the platform and loop
        // stay alive to see the browser react.
        void release() {
            web_view.reset();
            window.reset();
        }
    };

    // Builds a run step by step: runtime detection, loop, a 1280 by 820 window, then the web view
    // labelled main on address with profile as its folder; failures are EXPECTs, so callers must
    // ASSERT that web_view is set.
    std::unique_ptr<Run> open(const std::filesystem::path& profile,
                              std::string_view address = frontend_address) {
        auto run = std::make_unique<Run>();
        run->platform = std::make_unique<ChromiumPlatform>();
        EXPECT_TRUE(run->platform->detect_web_view_runtime());
        run->loop = std::move(*run->platform->create_event_loop());
        window::WindowDefinition definition;
        definition.width = 1280;
        definition.height = 820;
        run->window = std::move(*run->platform->create_window(*run->loop, definition));
        // The handler keeps a pointer into the run, which lives on the heap, so the pointer stays
        // valid when the unique_ptr is returned.
        run->window->set_event_handler([events = &run->events](const platform::WindowEvent& event) {
            events->push_back(event);
        });

        platform::WebViewSpec spec;
        spec.label = "main";
        spec.address = std::string{address};
        spec.profile_folder = profile;
        spec.browser_arguments =
            "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
            "--autoplay-policy=no-user-gesture-required";
        // navigator.userAgent and the first request's User-Agent header are both compared with
        // this value.
        spec.settings.user_agent = std::string{window::main_window_user_agent};
        spec.settings.background_color = window::Color{0x05, 0x96, 0x69, 255};
        // Sets window.__kandrelMark before page code runs, in the top page and in its frames; both
        // pages report it back as "registered".
        spec.page_scripts = {"window.__kandrelMark = 'registered';"};
        // Messages go into the fixture's seen_, not the run, so they outlive a released run and
        // are shared by both runs of the profile test.
        spec.on_message = [seen = &seen_](std::string document, std::string text) {
            seen->messages.push_back({std::move(document), std::move(text)});
        };
        spec.custom_schemes.push_back(
            {"ipc", [seen = &seen_](platform::HttpRequest request, platform::Responder responder) {
                 seen->requests.push_back(request);
                 platform::HttpResponse response;
                 response.headers = {{"Access-Control-Allow-Origin", "*"},
                                     {"Access-Control-Allow-Headers", "*"}};
                 if (request.method == "POST") {
                     response.headers.push_back({"Content-Type", "application/json"});
                     const std::string body = "\"answered\"";
                     response.body.assign(body.begin(), body.end());
                 }
                 // The host may answer later, from another thread.
                 std::thread{[responder = std::move(responder),
                              response = std::move(response)]() mutable {
                     // The 50 ms delay makes the answer arrive after the handler has returned, so
                     // the web view must keep the request open until responder is called.
                     std::this_thread::sleep_for(50ms);
                     responder(std::move(response));
                 }}.detach();
             }});
        auto web_view = run->platform->create_web_view(*run->window, definition, std::move(spec));
        // The error message is only read when creation failed.
        EXPECT_TRUE(web_view.has_value()) << (web_view ? "" : web_view.error().message);
        if (web_view) {
            run->web_view = std::move(*web_view);
        }
        return run;
    }

    // Constructed first and destroyed last, so a hang anywhere in setup, the test or browser
    // shutdown ends the process after 240 s.
    testing::Watchdog watchdog_{240s};
    // site_ holds the served pages and data_ the profiles; each test gets fresh folders.
    TemporaryFolder site_;
    TemporaryFolder data_;
    // Destroyed before both folders, so the server stops before its root is removed.
    std::unique_ptr<FrontendServer> server_;
    Seen seen_;
};

TEST_F(ChromiumWebViewTest, FirstNavigationKeepsTheQueryAndSendsTheUserAgent) {
    auto run = open(data_.path() / "profile");
    ASSERT_TRUE(run->web_view);
    // The page posts "ua:" first, so by then the navigation request has been served.
    ASSERT_TRUE(run->wait([&] { return seen_.message_starting("ua:") != nullptr; }));

    const auto served = server_->requests();
    // The first served request is the top page's navigation, before the iframe's.
    ASSERT_FALSE(served.empty());
    EXPECT_EQ(served.front().host, "app.quellmark.example");
    EXPECT_EQ(served.front().path, "/?app=palvery");
    EXPECT_EQ(served.front().user_agent, window::main_window_user_agent);

    const Posted* ua = seen_.message_starting("ua:");
    EXPECT_EQ(ua->text, "ua:" + std::string{window::main_window_user_agent});
    EXPECT_EQ(ua->document, frontend_address);
}

TEST_F(ChromiumWebViewTest, PageScriptsRunInTheTopPageAndInACrossOriginFrame) {
    auto run = open(data_.path() / "profile");
    ASSERT_TRUE(run->web_view);
    ASSERT_TRUE(run->wait([&] {
        return seen_.message_starting("top:") != nullptr &&
               seen_.message_starting("frame:") != nullptr;
    }));
    EXPECT_EQ(seen_.message_starting("top:")->text, "top:registered");
    EXPECT_EQ(seen_.message_starting("top:")->document, frontend_address);
    EXPECT_EQ(seen_.message_starting("frame:")->text, "frame:registered");
    // The address is the browser's record of the posting frame, not the top page's.
    EXPECT_EQ(seen_.message_starting("frame:")->document, frame_address);
    // Only texts are messages.
    for (const Posted& posted : seen_.messages) {
        // The object message contains "not"; no text holding it proves the non-text postMessage
        // was dropped rather than turned into a string.
        EXPECT_EQ(posted.text.find("not"), std::string::npos) << posted.text;
    }
}

TEST_F(ChromiumWebViewTest, CustomSchemeRequestReachesItsHandlerAndTheAnswerThePage) {
    auto run = open(data_.path() / "profile");
    ASSERT_TRUE(run->web_view);
    ASSERT_TRUE(run->wait([&] {
        return seen_.message_starting("reply:") != nullptr ||
               seen_.message_starting("fetch-failed:") != nullptr;
    }));
    // On failure the last message is printed, normally the fetch-failed reason.
    ASSERT_NE(seen_.message_starting("reply:"), nullptr) << seen_.messages.back().text;
    EXPECT_EQ(seen_.message_starting("reply:")->text, "reply:200:\"answered\"");

    // The handler may also have seen requests of other methods, so the POST is searched for rather
    // than taken first.
    const auto post = std::find_if(seen_.requests.begin(), seen_.requests.end(),
                                   [](const auto& r) { return r.method == "POST"; });
    ASSERT_NE(post, seen_.requests.end());
    EXPECT_EQ(post->url, ipc_address);
    // The Origin header carries the top page's origin, without its path or query.
    EXPECT_EQ(header(*post, "Origin"), "https://app.quellmark.example");
    EXPECT_EQ(header(*post, "Content-Type"), "application/json");
    EXPECT_EQ(std::string(post->body.begin(), post->body.end()), "{\"x\":1}");
}

TEST_F(ChromiumWebViewTest, ALargeRequestBodyReachesTheHandlerWhole) {
    // Opens large.html on the same host, which sends its 8 MiB body to the handler; the wait bound
    // below is doubled for it.
    auto run = open(data_.path() / "profile", "https://app.quellmark.example/large.html");
    ASSERT_TRUE(run->web_view);
    ASSERT_TRUE(run->wait(
        [&] {
            return seen_.message_starting("large:") != nullptr ||
                   seen_.message_starting("large-failed:") != nullptr;
        },
        60s));
    ASSERT_NE(seen_.message_starting("large:"), nullptr) << seen_.messages.back().text;
    EXPECT_EQ(seen_.message_starting("large:")->text, "large:200:\"answered\"");
    const auto post = std::find_if(seen_.requests.begin(), seen_.requests.end(),
                                   [](const auto& r) { return r.method == "POST"; });
    ASSERT_NE(post, seen_.requests.end());
    // 8 << 20 is 8388608 bytes, the length the page allocated.
    ASSERT_EQ(post->body.size(), std::size_t{8} << 20);
    bool exact = true;
    for (std::size_t i = 0; i < post->body.size(); ++i) {
        // Recomputes the page's fill for each byte; for i = 300 the byte must be 49, and exact
        // stays false after the first mismatch.
        exact = exact && post->body[i] == i % 251;
    }
    EXPECT_TRUE(exact);
}

TEST_F(ChromiumWebViewTest, ProfileFolderIsCreatedAndReusedByTheNextRun) {
    // Two missing parents check that the whole chain of folders is created.
    const std::filesystem::path profile = data_.path() / "missing" / "parents" / "profile";
    {
        auto first = open(profile);
        ASSERT_TRUE(first->web_view);
        ASSERT_TRUE(first->wait([&] { return seen_.message_starting("stored:") != nullptr; }));
        // A fresh profile holds nothing yet; the page then stores the value the second run must
        // find.
        EXPECT_EQ(seen_.message_starting("stored:")->text, "stored:null");
        // Give the page's storage its moment to reach the disk before the browser closes.
        (void)first->wait([] { return false; }, 1500ms);
        // Closing the web view and window lets the browser shut down and flush before the second
        // run opens the same profile.
        first->release();
    }
    EXPECT_TRUE(std::filesystem::is_directory(profile));
    // Cleared so that "stored:" is found in the second run's messages, not the first run's.
    seen_.messages.clear();
    auto second = open(profile);
    ASSERT_TRUE(second->web_view);
    ASSERT_TRUE(second->wait([&] { return seen_.message_starting("stored:") != nullptr; }));
    EXPECT_EQ(seen_.message_starting("stored:")->text, "stored:from-an-earlier-run");
}

TEST_F(ChromiumWebViewTest, ScriptsRunInTheOrderTheyAreEvaluated) {
    auto run = open(data_.path() / "profile");
    ASSERT_TRUE(run->web_view);
    // Waiting for "top:" makes sure the page has loaded before scripts are evaluated into it.
    ASSERT_TRUE(run->wait([&] { return seen_.message_starting("top:") != nullptr; }));
    for (int i = 1; i <= 5; ++i) {
        // Success here only means the script was handed on; its effect arrives later as a message.
        ASSERT_TRUE(run->web_view->evaluate_script(
            "window.chrome.webview.postMessage('eval:" + std::to_string(i) + "')"));
    }
    std::vector<std::string> order;
    ASSERT_TRUE(run->wait([&] {
        // Rebuilt from scratch on each poll so that messages seen in an earlier poll are not
        // counted twice.
        order.clear();
        for (const Posted& posted : seen_.messages) {
            if (posted.text.starts_with("eval:")) {
                order.push_back(posted.text);
            }
        }
        return order.size() == 5;
    }));
    EXPECT_EQ(order, (std::vector<std::string>{"eval:1", "eval:2", "eval:3", "eval:4", "eval:5"}));
}

TEST_F(ChromiumWebViewTest, WindowStatesGoToTheBrowserWindow) {
    auto run = open(data_.path() / "profile");
    ASSERT_TRUE(run->web_view);
    platform::Window& window = *run->window;
    // The inner size starts as the definition's 1280 by 820.
    EXPECT_EQ(*window.inner_size(), (platform::PhysicalSize{1280, 820}));
    const auto monitors = window.monitors();
    ASSERT_TRUE(monitors && monitors->size() == 1);
    // The test expects exactly one monitor of 1920 by 1080, the size a maximised window must reach
    // below.
    EXPECT_EQ(monitors->front().size, (platform::PhysicalSize{1920, 1080}));

    ASSERT_TRUE(window.maximize());
    // The maximised flag reads true at once, while the new size arrives later, hence the wait.
    EXPECT_TRUE(*window.is_maximized());
    ASSERT_TRUE(run->wait([&] {
        return *window.inner_size() == platform::PhysicalSize{1920, 1080};
    }));
    ASSERT_TRUE(window.unmaximize());
    ASSERT_TRUE(run->wait([&] {
        return *window.inner_size() == platform::PhysicalSize{1280, 820};
    }));

    ASSERT_TRUE(window.set_position({40, 30}));
    ASSERT_TRUE(window.set_size({1000, 700}));
    (void)run->wait([] { return false; }, 1200ms);  // past a poll of the bounds
    EXPECT_EQ(*window.outer_position(), (platform::PhysicalPosition{40, 30}));
    EXPECT_EQ(*window.inner_size(), (platform::PhysicalSize{1000, 700}));

    ASSERT_TRUE(window.minimize());
    EXPECT_TRUE(*window.is_minimized());
    ASSERT_TRUE(window.unminimize());
    ASSERT_TRUE(window.hide());
    EXPECT_FALSE(*window.is_visible());
    // After unminimise and hide, the window must count as neither visible nor minimised.
    EXPECT_FALSE(*window.is_minimized());
    ASSERT_TRUE(window.show());
    EXPECT_TRUE(*window.is_visible());
    ASSERT_TRUE(window.set_decorations(true));
    EXPECT_TRUE(*window.is_decorated());
    // Only the call's success is checked; no drag follows.
    ASSERT_TRUE(window.start_dragging());
}

// The browser brings a minimised window only back to normal; maximising it there must still end
// maximised, as a minimised window does when it is maximised on Windows.
TEST_F(ChromiumWebViewTest, AMinimisedOrHiddenWindowComesBackMaximised) {
    auto run = open(data_.path() / "profile");
    ASSERT_TRUE(run->web_view);
    platform::Window& window = *run->window;
    // The size a maximised window must have, equal to the single monitor.
    const platform::PhysicalSize screen{1920, 1080};

    ASSERT_TRUE(window.minimize());
    (void)run->wait([] { return false; }, 1200ms);  // minimised, and read back so
    ASSERT_TRUE(window.maximize());
    ASSERT_TRUE(run->wait([&] { return *window.inner_size() == screen; }));
    (void)run->wait([] { return false; }, 1200ms);
    EXPECT_TRUE(*window.is_maximized());
    EXPECT_FALSE(*window.is_minimized());

    // Hide and show each get a pump past a poll, and the window must come back still maximised at
    // full screen size.
    ASSERT_TRUE(window.hide());
    (void)run->wait([] { return false; }, 1200ms);
    ASSERT_TRUE(window.show());
    (void)run->wait([] { return false; }, 1200ms);
    EXPECT_TRUE(*window.is_maximized());
    EXPECT_FALSE(*window.is_minimized());
    EXPECT_EQ(*window.inner_size(), screen);
}

TEST_F(ChromiumWebViewTest, DestroyingTheWindowClosesItsTarget) {
    auto run = open(data_.path() / "profile");
    ASSERT_TRUE(run->web_view);
    // Exactly one browser runs for this profile before the destroy.
    ASSERT_EQ(testing::browser_children(::getpid()).size(), 1U);
    ASSERT_TRUE(run->window->destroy());
    // A destroy the host asks for yields Destroyed only, with no CloseRequested, and at once,
    // since no wait comes between.
    EXPECT_EQ(run->lifecycle(), (std::vector<std::string>{"destroyed"}));
    EXPECT_FALSE(run->window->destroy());  // gone for good
    // Queries on the destroyed window fail rather than report a state.
    EXPECT_FALSE(run->window->is_visible());
    run->release();
    // The last web view of its profile took the browser with it.
    EXPECT_TRUE(testing::browser_children(::getpid()).empty());
}

TEST_F(ChromiumWebViewTest, BrowserDyingEndsTheWindowAsAClose) {
    auto run = open(data_.path() / "profile");
    ASSERT_TRUE(run->web_view);
    const auto browsers = testing::browser_children(::getpid());
    ASSERT_EQ(browsers.size(), 1U);
    ::kill(browsers.front(), SIGKILL);
    ASSERT_TRUE(run->wait([&] { return run->lifecycle().size() == 2; }));
    // A browser that dies reports a close first and then the destroy.
    EXPECT_EQ(run->lifecycle(), (std::vector<std::string>{"close", "destroyed"}));
    // With its browser gone, the web view refuses scripts.
    EXPECT_FALSE(run->web_view->evaluate_script("1"));
    run->release();
}

}  // namespace
}  // namespace kandrel::chromium
