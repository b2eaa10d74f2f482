#pragma once
// The application's own context running on the fake platform, with a page in the window
// `main` that a test drives: custom-scheme requests and posted texts.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "context/build_app_context.hpp"
#include "src/page_scripts/ipc_names.hpp"
#include "src/platform/web_view.hpp"
#include "src/plugins/builtin/builtin_plugins.hpp"
#include "src/shell/application.hpp"
#include "src/shell/builder.hpp"
#include "tests/fakes/fake_platform.hpp"

namespace kandrel::bridge::testing {

inline constexpr const char* kFrontend = "https://app.quellmark.example";

inline std::string header(const platform::HttpResponse& response, std::string_view name) {
    for (const auto& h : response.headers) {
        if (h.name == name) {
            return h.value;
        }
    }
    return "<none>";
}

inline std::string body_text(const platform::HttpResponse& response) {
    return {response.body.begin(), response.body.end()};
}

inline std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

class BridgeHarness : public ::testing::Test {
  protected:
    // Runs the application; `body` runs on the loop thread once the window `main` exists.
    // The application is asked to exit afterwards unless it has ended already.
    int run(std::function<void()> body) {
        shell::ShellBuilder builder =
            shell::create_shell_builder(platform, builtin_plugins::make_builtin_plugins());
        key = builder.invoke_key().text();
        builder.set_setup_hook([&, body = std::move(body)](const shell::AppHandle& handle)
                                   -> std::expected<void, std::string> {
            app.emplace(handle);
            body();
            if (platform->live_windows() > 0) {
                handle.request_exit();
            }
            return {};
        });
        auto application = shell::build_application(
            std::move(builder), context::build_app_context(context::EmbeddedAssetTable{}));
        EXPECT_TRUE(application.has_value());
        return application->run();
    }

    fakes::FakeWebView& page() { return *platform->web_view("main"); }

    // Runs loop tasks until `done` holds or two seconds have passed.
    bool pump_until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            if (platform->loop()->run_pending() == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return true;
    }
    void pump() { platform->loop()->run_pending(); }

    // A well-formed call of the custom-scheme road; tests take pieces away or change them.
    platform::HttpRequest call(std::string_view path, std::string origin = kFrontend,
                               std::string body = "{}") {
        platform::HttpRequest request;
        request.method = "POST";
        request.url = "http://ipc.localhost/" + std::string{path};
        request.headers = {{"Content-Type", "application/json"},
                           {"Corvel-Invoke-Key", key},
                           {"Origin", std::move(origin)},
                           {"Corvel-Callback", "11"},
                           {"Corvel-Error", "12"}};
        request.body = bytes_of(body);
        return request;
    }

    // Sends the request and waits for its answer.
    std::optional<platform::HttpResponse> send(platform::HttpRequest request) {
        auto slot = page().send_request("ipc", std::move(request));
        pump_until([&] { return slot->answered(); });
        return slot->wait_for(std::chrono::milliseconds(0));
    }

    // The message form posted by a page at `document`.
    std::string message(std::string_view cmd, std::string_view payload = "{}",
                        std::string_view options = R"({"customProtocolIpcBlocked":true})") {
        return std::string{R"({"cmd":")"} + std::string{cmd} +
               R"(","callback":21,"error":22,"payload":)" + std::string{payload} +
               R"(,"options":)" + std::string{options} + R"(,"__CORVEL_INVOKE_KEY__":")" + key +
               R"("})";
    }

    std::size_t scripts_seen() { return page().evaluated_scripts().size(); }
    // Posts the text and returns the scripts it made the page run.
    std::vector<std::string> post(std::string text, std::string document = kFrontend,
                                  bool expect_script = true) {
        const std::size_t before = scripts_seen();
        EXPECT_TRUE(page().post_message(std::move(document), std::move(text)));
        if (expect_script) {
            pump_until([&] { return scripts_seen() > before; });
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            pump();
        }
        const auto& all = page().evaluated_scripts();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }

    std::shared_ptr<fakes::FakePlatform> platform = std::make_shared<fakes::FakePlatform>();
    std::optional<shell::AppHandle> app;
    std::string key;
};

}  // namespace kandrel::bridge::testing
