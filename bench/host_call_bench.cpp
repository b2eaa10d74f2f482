// Host-side costs of a page call, measured on the in-memory platform with the application's own
// context and plugins: a custom-scheme request from the moment the web engine hands it over to
// the moment the reply reaches the responder, the message road with a large object reply, the
// permission check with its allocations, and building the application context.
//
// The benchmarks run on the event-loop thread, from inside the application's setup hook, so
// that every call takes the road it takes in the program: the engine's handlers are called on
// the loop thread and commands that query a window hop to a worker and back.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/allocation_count.hpp"
#include "context/build_app_context.hpp"
#include "context/permissions/permission_authority.hpp"
#include "context/permissions/permission_check.hpp"
#include "src/page_scripts/ipc_names.hpp"
#include "src/plugins/builtin/builtin_plugins.hpp"
#include "src/shell/application.hpp"
#include "src/shell/builder.hpp"
#include "support/url/url.hpp"
#include "tests/fakes/fake_platform.hpp"

namespace kandrel::bench {
namespace {

constexpr std::string_view kFrontend = "https://app.quellmark.example";
constexpr std::string_view kApexHost = "https://quellmark.example";
// The application command of this program whose reply is a JSON object of kLargeReplySize bytes.
constexpr std::string_view kLargeReplyCommand = "kandrel_bench_large_reply";
constexpr std::size_t kLargeReplySize = 20000;
// Requests are copied ahead in batches of this size, outside the timed region: the engine makes
// them, the host does not.
constexpr std::size_t kBatch = 512;

std::string large_object() {
    constexpr std::string_view frame = R"({"pad":""})";
    return R"({"pad":")" + std::string(kLargeReplySize - frame.size(), 'x') + R"("})";
}

// A web view that forwards to the fake one but keeps only the length and start of the last
// script, so that a long run does not pile up megabytes of evaluated scripts.
class CountingWebView final : public platform::WebView {
  public:
    CountingWebView(std::unique_ptr<platform::WebView> inner, std::string* last_script,
                    std::size_t* scripts)
        : inner_{std::move(inner)}, last_script_{last_script}, scripts_{scripts} {}
    [[nodiscard]] std::string_view label() const override { return inner_->label(); }
    [[nodiscard]] platform::Window& window() override { return inner_->window(); }
    platform::PlatformResult<void> evaluate_script(std::string_view script) override {
        last_script_->assign(script.substr(0, 80));
        ++*scripts_;
        return {};
    }

  private:
    std::unique_ptr<platform::WebView> inner_;
    std::string* last_script_;
    std::size_t* scripts_;
};

// The fake event loop, with every post and every answer counted in `activity`, which the
// benchmark thread waits on: it sleeps while a call is away on a worker instead of spinning, so
// that the process's CPU time is the work of the call and of its hand-overs alone.
class SignallingLoop final : public platform::EventLoop {
  public:
    SignallingLoop(std::unique_ptr<platform::EventLoop> inner, std::atomic<std::uint32_t>& activity)
        : inner_{std::move(inner)}, activity_{activity} {}
    bool post(platform::Task task) override {
        const bool posted = inner_->post(std::move(task));
        activity_.fetch_add(1, std::memory_order_release);
        activity_.notify_all();
        return posted;
    }
    void run(platform::Task started) override { inner_->run(std::move(started)); }
    void quit() override { inner_->quit(); }
    void close() override { inner_->close(); }
    [[nodiscard]] bool is_loop_thread() const override { return inner_->is_loop_thread(); }

  private:
    std::unique_ptr<platform::EventLoop> inner_;
    std::atomic<std::uint32_t>& activity_;
};

class BenchPlatform final : public platform::Platform {
  public:
    platform::PlatformResult<std::unique_ptr<platform::EventLoop>> create_event_loop() override {
        auto inner = fake.create_event_loop();
        if (!inner) {
            return inner;
        }
        return std::make_unique<SignallingLoop>(std::move(*inner), activity);
    }
    platform::PlatformResult<std::unique_ptr<platform::Window>> create_window(
        platform::EventLoop& loop, const window::WindowDefinition& definition) override {
        return fake.create_window(loop, definition);
    }
    bool detect_web_view_runtime() override { return fake.detect_web_view_runtime(); }
    platform::PlatformResult<std::unique_ptr<platform::WebView>> create_web_view(
        platform::Window& host, const window::WindowDefinition& definition,
        platform::WebViewSpec spec) override {
        auto inner = fake.create_web_view(host, definition, std::move(spec));
        if (!inner) {
            return inner;
        }
        return std::make_unique<CountingWebView>(std::move(*inner), &last_script, &scripts);
    }
    platform::Services& services() override { return fake.services(); }

    fakes::FakePlatform fake;
    std::atomic<std::uint32_t> activity{0};
    std::string last_script;  // start of the script the host ran last in a page
    std::size_t scripts{0};   // how many scripts the host ran in pages
};

struct Answer {
    std::atomic<bool> done{false};
    platform::HttpResponse response;
};

// Runs the loop's tasks until `done` holds, sleeping whenever nothing is queued.
template <typename Done>
void pump_until(BenchPlatform& platform, Done&& done) {
    for (;;) {
        const std::uint32_t seen = platform.activity.load(std::memory_order_acquire);
        platform.fake.loop()->run_pending();
        if (done()) {
            return;
        }
        platform.activity.wait(seen, std::memory_order_acquire);
    }
}

// What the benchmarks share: the running application and the engine's side of its web view.
struct Host {
    std::shared_ptr<BenchPlatform> platform;
    std::string key;
    shell::AppHandle* app{nullptr};

    [[nodiscard]] fakes::FakeWebView& page() const { return *platform->fake.web_view("main"); }
    [[nodiscard]] const platform::CustomSchemeHandler& ipc_handler() const {
        for (const platform::CustomScheme& scheme : page().spec().custom_schemes) {
            if (scheme.name == "ipc") {
                return scheme.handler;
            }
        }
        std::fputs("kandrel_host_bench: the web view has no ipc scheme\n", stderr);
        std::abort();
    }

    [[nodiscard]] platform::HttpRequest request(std::string_view command,
                                                std::string_view origin) const {
        platform::HttpRequest request;
        request.method = "POST";
        request.url = "http://ipc.localhost/" + std::string{command};
        request.headers = {{"Content-Type", "application/json"},
                           {std::string{ipc::kInvokeKeyHeader}, key},
                           {"Origin", std::string{origin}},
                           {std::string{ipc::kCallbackHeader}, "11"},
                           {std::string{ipc::kErrorHeader}, "12"}};
        request.body = {'{', '}'};
        return request;
    }

    // Hands the request to the host and runs the loop until the responder has been called.
    void call(platform::HttpRequest request, Answer& answer) const {
        answer.done.store(false, std::memory_order_relaxed);
        ipc_handler()(std::move(request),
                      [&answer, &activity = platform->activity](platform::HttpResponse response) {
                          answer.response = std::move(response);
                          answer.done.store(true, std::memory_order_release);
                          activity.fetch_add(1, std::memory_order_release);
                          activity.notify_all();
                      });
        pump_until(*platform, [&] { return answer.done.load(std::memory_order_acquire); });
    }
};

// Voluntary and involuntary context switches of the whole process so far.
std::uint64_t context_switches() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(usage.ru_nvcsw) + static_cast<std::uint64_t>(usage.ru_nivcsw);
}

std::string header_of(const platform::HttpResponse& response, std::string_view name) {
    for (const platform::HttpHeader& h : response.headers) {
        if (h.name == name) {
            return h.value;
        }
    }
    return {};
}

// One request shape, timed from the handler's call to the responder's; the first answer is
// checked against what the call must get, so a wrong set-up cannot pass for a fast one.
void bench_protocol_call(benchmark::State& state, const Host& host,
                         const platform::HttpRequest& prototype, std::uint16_t status,
                         std::string_view body) {
    Answer answer;
    host.call(prototype, answer);
    const std::string got{answer.response.body.begin(), answer.response.body.end()};
    if (answer.response.status != status || got != body) {
        state.SkipWithError(("unexpected answer " + std::to_string(answer.response.status) + " " +
                             got + " " + header_of(answer.response, "Corvel-Response"))
                                .c_str());
        return;
    }
    // Blocks the loop thread asks for per call, the request's own release included.
    std::vector<platform::HttpRequest> counted(kBatch, prototype);
    const std::uint64_t before = allocations_on_this_thread();
    for (platform::HttpRequest& request : counted) {
        host.call(std::move(request), answer);
    }
    counted.clear();
    state.counters["loop_allocs"] =
        static_cast<double>(allocations_on_this_thread() - before) / static_cast<double>(kBatch);

    std::vector<platform::HttpRequest> batch;
    std::size_t next = 0;
    const std::uint64_t switches_before = context_switches();
    for (auto _ : state) {
        if (next == batch.size()) {
            state.PauseTiming();
            batch.assign(kBatch, prototype);
            next = 0;
            state.ResumeTiming();
        }
        host.call(std::move(batch[next++]), answer);
        benchmark::DoNotOptimize(answer.response.status);
    }
    // Every sleep of every thread of the process, per call: the hand-overs that went to sleep.
    state.counters["context_switches"] =
        benchmark::Counter(static_cast<double>(context_switches() - switches_before),
                           benchmark::Counter::kAvgIterations);
}

// The message road: a posted page call whose reply is a 20,000-byte object, run in the page
// by a format_callback_script script.
void bench_message_road(benchmark::State& state, const Host& host) {
    BenchPlatform& platform = *host.platform;
    const auto post = [&](std::string document_url, std::string text) {
        const std::size_t before = platform.scripts;
        host.page().spec().on_message(std::move(document_url), std::move(text));
        pump_until(platform, [&] { return platform.scripts > before; });
    };
    const std::string message = std::string{R"({"cmd":")"} + std::string{kLargeReplyCommand} +
                                R"(","callback":21,"error":22,"payload":{},)"
                                R"("options":{"customProtocolIpcBlocked":true},")" +
                                std::string{ipc::kInvokeKeyMember} + R"(":")" + host.key + R"("})";
    const std::string document{kFrontend};
    post(document, message);
    const std::string expected_start =
        std::string{ipc::kInternals} + ".runCallback(21, JSON.parse('";
    if (!host.platform->last_script.starts_with(expected_start)) {
        state.SkipWithError(("unexpected script " + host.platform->last_script).c_str());
        return;
    }
    std::vector<std::pair<std::string, std::string>> batch;
    std::size_t next = 0;
    for (auto _ : state) {
        if (next == batch.size()) {
            state.PauseTiming();
            batch.assign(kBatch, {document, message});
            next = 0;
            state.ResumeTiming();
        }
        auto& [doc, text] = batch[next++];
        post(std::move(doc), std::move(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kLargeReplySize));
}

// The permission check itself as handle_page_call makes it: the grants of the command resolved
// for the web view "main" in the window "main", then the gate. `allocs` is what the lookups and
// the pattern tests ask of the allocator per call; `grant_copy_allocs` what the copies of the
// admitting grants, which the command receives, add.
void bench_permission_check(benchmark::State& state,
                            const permissions::PermissionAuthority& authority,
                            std::string_view command, const url::Url& page, bool local,
                            bool admitted) {
    const permissions::CallOrigin origin =
        local ? permissions::CallOrigin{permissions::LocalCall{}}
              : permissions::CallOrigin{permissions::RemoteCall{std::cref(page)}};
    const auto with_label = [](auto&& callback) { callback(std::string_view{"main"}); };

    const auto check = [&] {
        // The lookups and pattern tests of resolve_command_access, without its copies; every
        // grant is tested, as there.
        bool any = false;
        if (const auto allow = authority.allowed.find(command); allow != authority.allowed.end()) {
            for (const permissions::CommandGrant& grant : allow->second) {
                any = permissions::match_command_grant(grant, origin, "main", "main") || any;
            }
        }
        if (const auto deny = authority.denied.find(command); deny != authority.denied.end()) {
            for (const permissions::CommandGrant& grant : deny->second) {
                any = !permissions::match_command_grant(grant, origin, "main", "main") && any;
            }
        }
        return !permissions::is_refused_by_check(command, origin, authority.guard_app_commands,
                                                 any);
    };
    if (check() != admitted ||
        permissions::resolve_command_access(authority, command, origin, "main", with_label)
                .has_value() != admitted) {
        state.SkipWithError("the check decided otherwise than expected");
        return;
    }

    const std::uint64_t before_check = allocations_on_this_thread();
    benchmark::DoNotOptimize(check());
    const std::uint64_t check_allocs = allocations_on_this_thread() - before_check;
    const std::uint64_t before_resolve = allocations_on_this_thread();
    {
        auto grants =
            permissions::resolve_command_access(authority, command, origin, "main", with_label);
        benchmark::DoNotOptimize(grants);
    }
    const std::uint64_t resolve_allocs = allocations_on_this_thread() - before_resolve;

    for (auto _ : state) {
        auto grants =
            permissions::resolve_command_access(authority, command, origin, "main", with_label);
        const bool refused = permissions::is_refused_by_check(
            command, origin, authority.guard_app_commands, grants.has_value());
        benchmark::DoNotOptimize(refused);
        benchmark::DoNotOptimize(grants);
    }
    state.counters["allocs"] = static_cast<double>(check_allocs);
    state.counters["grant_copy_allocs"] = static_cast<double>(resolve_allocs - check_allocs);
}

void bench_build_app_context(benchmark::State& state) {
    for (auto _ : state) {
        context::AppContext built = context::build_app_context(context::EmbeddedAssetTable{});
        benchmark::DoNotOptimize(built);
    }
}

url::Url parsed(std::string_view text) {
    auto url = url::parse(text);
    if (!url) {
        std::fputs("kandrel_host_bench: bad built-in address\n", stderr);
        std::abort();
    }
    return std::move(*url);
}

void register_benchmarks(const Host& host) {
    const std::string frontend{kFrontend};
    const std::string apex{kApexHost};

    benchmark::RegisterBenchmark(
        "page_call/is_maximized/local_grant",
        [&host, request = host.request("plugin%3Awindow%7Cis_maximized", frontend)](
            benchmark::State& s) { bench_protocol_call(s, host, request, 200, "false"); })
        ->UseRealTime()
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark(
        "page_call/is_maximized/remote_apex_grant",
        [&host, request = host.request("plugin%3Awindow%7Cis_maximized", apex)](
            benchmark::State& s) { bench_protocol_call(s, host, request, 200, "false"); })
        ->UseRealTime()
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark(
        "page_call/refused", [&host, request = host.request("plugin%3Awindow%7Cmaximize",
                                                            frontend)](benchmark::State& s) {
            bench_protocol_call(s, host, request, 200,
                                R"("Command plugin:window|maximize not allowed by ACL")");
        });
    benchmark::RegisterBenchmark(
        "page_call/malformed", [&host, request = host.request("plugin%3Awindow%7Cis_maximized",
                                                              "null")](benchmark::State& s) {
            bench_protocol_call(s, host, request, 500, "Origin header is not a valid URL");
        });
    benchmark::RegisterBenchmark("message_road/format_callback_script_20000_byte_object",
                                 [&host](benchmark::State& s) { bench_message_road(s, host); });

    const permissions::PermissionAuthority& authority = host.app->context().permissions;
    struct CheckCase {
        const char* name;
        std::string_view command;
        std::string_view page;
        bool local;
        bool admitted;
    };
    static constexpr CheckCase cases[] = {
        {"permission_check/local_grant", "plugin:window|is_maximized", kFrontend, true, true},
        {"permission_check/remote_apex_grant", "plugin:window|is_maximized", kApexHost, false,
         true},
        {"permission_check/refused", "plugin:window|maximize", kFrontend, true, false},
        {"permission_check/refused_remote", "plugin:window|is_maximized",
         "https://elsewhere.example", false, false},
    };
    for (const CheckCase& c : cases) {
        benchmark::RegisterBenchmark(
            c.name, [&authority, c, page = parsed(c.page)](benchmark::State& s) {
                bench_permission_check(s, authority, c.command, page, c.local, c.admitted);
            });
    }
    benchmark::RegisterBenchmark("build_app_context", &bench_build_app_context)
        ->Unit(benchmark::kMicrosecond);
}

bool answer_large_reply(const std::string& reply, shell::CommandCall& call) {
    if (call.command != kLargeReplyCommand) {
        return false;
    }
    (void)call.reply.answer(shell::ReplyJson{reply});
    return true;
}

int run(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Host host;
    host.platform = std::make_shared<BenchPlatform>();
    shell::ShellBuilder builder =
        shell::create_shell_builder(host.platform, builtin_plugins::make_builtin_plugins());
    host.key = builder.invoke_key().text();
    const std::string reply = large_object();
    builder.set_command_handler([&reply](const shell::AppHandle&, shell::CommandCall& call) {
        return answer_large_reply(reply, call);
    });
    std::optional<shell::AppHandle> app;
    builder.set_setup_hook([&](const shell::AppHandle& handle) -> std::expected<void, std::string> {
        app.emplace(handle);
        host.app = &*app;
        register_benchmarks(host);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        handle.request_exit();
        return {};
    });
    auto application = shell::build_application(
        std::move(builder), context::build_app_context(context::EmbeddedAssetTable{}));
    if (!application) {
        std::fputs("kandrel_host_bench: the application did not build\n", stderr);
        return 1;
    }
    return application->run();
}

}  // namespace
}  // namespace kandrel::bench

int main(int argc, char** argv) {
    return kandrel::bench::run(argc, argv);
}
