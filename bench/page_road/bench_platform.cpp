/*
 * A benchmark platform on top of FixedKeyPlatform that stamps the stages of page calls into a
 * shared RoadStages. Its event loop wraps tasks posted from other threads, so the time from post
 * to start is recorded, while windows are still given the inner loop. Each handler of interest is
 * wrapped to stamp arrival, handler return, responder call and reply written under its Road. An
 * added "bench" scheme serves canned replies and a /facts report of memory, CPU, request counts
 * and stage totals. The shell's page-call scheme is wrapped to count preflights and posts, and the
 * first web view records how long it took to reach navigation.
 */
#include "bench/page_road/bench_platform.hpp"

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "src/backends/chromium/json_members.hpp"

namespace kandrel::bench {
namespace {

// Resident memory of this process in KiB, from /proc/self/status; 0 when unreadable.
long resident_kib() {
    // The VmRSS line reads like "VmRSS:    12345 kB": after the 6-character label, std::stol skips
    // the leading spaces and stops at " kB", giving 12345.
    std::ifstream status{"/proc/self/status"};
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// Milliseconds since this process started, from its start time in clock ticks after boot.
std::optional<double> ms_since_process_start() {
    std::ifstream stat{"/proc/self/stat"};
    std::string text;
    std::getline(stat, text);
    // The command name may hold spaces: the fields counted here follow its closing bracket.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    // Skipping ") " puts the stream at field 3, so the loop reads fields 3 to 21 (19 fields) and
    // the next read is field 22.
    std::istringstream fields{text.substr(close + 2)};
    std::string field;
    // State is field 3 of the line; start time is field 22.
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long start_ticks = 0;
    if (!(fields >> start_ticks)) {
        return std::nullopt;
    }
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    // Start time counts clock ticks after boot, so CLOCK_BOOTTIME is the matching clock: with 500
    // ticks at 100 per second the process started 5000 ms after boot, and at now_ms 12000 it has
    // run 7000 ms.
    const double ticks_per_second = static_cast<double>(::sysconf(_SC_CLK_TCK));
    const double now_ms =
        static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    return now_ms - static_cast<double>(start_ticks) * 1e3 / ticks_per_second;
}

// CPU time of this process, every thread, in milliseconds.
double cpu_ms() {
    timespec used{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

// An empty figure becomes JSON null rather than a number, so the report shows a figure that was
// never taken.
json::Value optional_number(const std::optional<double>& value) {
    return value ? json::Value(*value) : json::Value(nullptr);
}

// The Chromium platform's event loop, with the tasks that other threads post stamped when posted
// and when started. The windows get the inner loop, which is the one they know.
class StampingLoop final : public platform::EventLoop {
  public:
    StampingLoop(std::unique_ptr<platform::EventLoop> inner, std::shared_ptr<RoadStages> stages)
        : inner_{std::move(inner)}, stages_{std::move(stages)} {}
    // Posts from the loop thread itself pass through untouched; only cross-thread posts are
    // stamped, once when posted and again when the loop starts the task.
    bool post(platform::Task task) override {
        if (inner_->is_loop_thread()) {
            return inner_->post(std::move(task));
        }
        stages_->posted_from_elsewhere();
        // The task holds its own shared_ptr to the stages, so they stay alive for as long as the
        // task is queued.
        return inner_->post([stages = stages_, task = std::move(task)]() mutable {
            stages->post_started();
            task();
        });
    }
    void run(platform::Task started) override { inner_->run(std::move(started)); }
    void quit() override { inner_->quit(); }
    void close() override { inner_->close(); }
    [[nodiscard]] bool is_loop_thread() const override { return inner_->is_loop_thread(); }
    // create_window uses this to give windows the loop they were built to expect.
    [[nodiscard]] platform::EventLoop& inner() const { return *inner_; }

  private:
    std::unique_ptr<platform::EventLoop> inner_;
    std::shared_ptr<RoadStages> stages_;
};

// The handler with its call stamped: arrival and return, the responder's call and return.
platform::CustomSchemeHandler stamped(platform::CustomSchemeHandler inner,
                                      std::shared_ptr<RoadStages> stages, Road road) {
    // arrived comes before the inner handler and handler_returned after it. If the inner handler
    // answers at once, the responder stamps fall between them; if it answers later, for example
    // after a hop to a worker, they come after handler_returned.
    return [inner = std::move(inner), stages = std::move(stages), road](
               platform::HttpRequest request, platform::Responder responder) {
        stages->arrived(road);
        inner(std::move(request),
              [stages, responder = std::move(responder)](platform::HttpResponse response) mutable {
                  stages->responder_called();
                  responder(std::move(response));
                  stages->reply_written();
              });
        stages->handler_returned();
    };
}

}  // namespace

platform::PlatformResult<std::unique_ptr<platform::EventLoop>> BenchPlatform::create_event_loop() {
    auto inner = FixedKeyPlatform::create_event_loop();
    if (!inner) {
        return inner;
    }
    return std::make_unique<StampingLoop>(std::move(*inner), stages_);
}

platform::PlatformResult<std::unique_ptr<platform::Window>> BenchPlatform::create_window(
    platform::EventLoop& loop, const window::WindowDefinition& definition) {
    // A loop that is not a StampingLoop is handed on unchanged.
    auto* stamping = dynamic_cast<StampingLoop*>(&loop);
    return FixedKeyPlatform::create_window(stamping != nullptr ? stamping->inner() : loop,
                                           definition);
}

platform::PlatformResult<std::unique_ptr<platform::WebView>> BenchPlatform::create_web_view(
    platform::Window& host, const window::WindowDefinition& definition,
    platform::WebViewSpec spec) {
    // The captures are shared pointers, so every copy of this handler inside the stamped wrappers
    // reads and writes the same figures.
    platform::CustomSchemeHandler bench_handler =
        [start = start_to_navigation_ms_, loaded = loaded_to_navigation_ms_, counts = ipc_requests_,
         stages = stages_](platform::HttpRequest request, platform::Responder responder) {
            // Every reply starts as 200 with a wildcard allow-origin. A preflight also gets
            // allow-headers, and a path no branch matches, such as /empty, keeps this empty body.
            platform::HttpResponse response{200, {{"Access-Control-Allow-Origin", "*"}}, {}};
            if (request.method == "OPTIONS") {
                response.headers.push_back({"Access-Control-Allow-Headers", "*"});
            } else if (request.url.ends_with("/shaped") || request.url.ends_with("/shaped_reply")) {
                // What the shell answers an is_maximized call with.
                response.headers = {{"Content-Type", "application/json"},
                                    {"Corvel-Response", "ok"},
                                    {"Access-Control-Allow-Origin", "*"},
                                    {"Access-Control-Expose-Headers", "Corvel-Response"}};
                response.body = {'f', 'a', 'l', 's', 'e'};
            } else if (request.url.ends_with("/reply_headers")) {
                // An invoke's reply headers with the bare reply's empty body.
                response.headers = {{"Content-Type", "application/json"},
                                    {"Corvel-Response", "ok"},
                                    {"Access-Control-Allow-Origin", "*"},
                                    {"Access-Control-Expose-Headers", "Corvel-Response"}};
            } else if (request.url.ends_with("/reply_body")) {
                // The bare reply with an invoke's body and no other header.
                response.body = {'f', 'a', 'l', 's', 'e'};
            } else if (request.url.ends_with("/facts")) {
                // The figures are read at the moment of the request; both navigation times are
                // null until a first web view has been created.
                const json::Value facts{{"rss_kib", resident_kib()},
                                        {"start_to_navigation_ms", optional_number(*start)},
                                        {"loaded_to_navigation_ms", optional_number(*loaded)},
                                        {"cpu_ms", cpu_ms()},
                                        {"ipc_posts", counts->posts},
                                        {"ipc_preflights", counts->preflights},
                                        {"stages", stages->totals()}};
                const std::string text = facts.dump();
                response.headers.push_back({"Content-Type", "application/json"});
                response.body.assign(text.begin(), text.end());
            }
            responder(std::move(response));
        };
    // Only POSTs to the six known paths go through a stamped wrapper, each under its own Road
    // ("/empty" under Road::bare). Other methods and paths, such as a preflight or /facts, reach
    // bench_handler unstamped, so they add nothing to the stage totals.
    platform::CustomScheme bench{
        .name = "bench",
        .handler = [empty = stamped(bench_handler, stages_, Road::bare),
                    shaped = stamped(bench_handler, stages_, Road::shaped),
                    shaped_request = stamped(bench_handler, stages_, Road::shaped_request),
                    shaped_reply = stamped(bench_handler, stages_, Road::shaped_reply),
                    reply_headers = stamped(bench_handler, stages_, Road::reply_headers),
                    reply_body = stamped(bench_handler, stages_, Road::reply_body),
                    bench_handler](platform::HttpRequest request, platform::Responder responder) {
            const bool post = request.method == "POST";
            if (post && request.url.ends_with("/empty")) {
                empty(std::move(request), std::move(responder));
            } else if (post && request.url.ends_with("/shaped")) {
                shaped(std::move(request), std::move(responder));
            } else if (post && request.url.ends_with("/shaped_request")) {
                shaped_request(std::move(request), std::move(responder));
            } else if (post && request.url.ends_with("/shaped_reply")) {
                shaped_reply(std::move(request), std::move(responder));
            } else if (post && request.url.ends_with("/reply_headers")) {
                reply_headers(std::move(request), std::move(responder));
            } else if (post && request.url.ends_with("/reply_body")) {
                reply_body(std::move(request), std::move(responder));
            } else {
                bench_handler(std::move(request), std::move(responder));
            }
        }};
    // The shell's own scheme, with its requests counted: a preflight per call would double the
    // road, so the figures show how many the browser sent.
    // Preflights are counted, not timed.
    chromium::testing::wrap_page_call_scheme(spec, [this](platform::CustomSchemeHandler inner) {
        // A post whose URL ends in "?by-hand" goes to the invoke_by_hand road. Any other post goes
        // to invoke if it ends in is_maximized and to refused otherwise, so every post lands on
        // exactly one of the three roads.
        return [inner, invoke = stamped(inner, stages_, Road::invoke),
                by_hand = stamped(inner, stages_, Road::invoke_by_hand),
                refused = stamped(inner, stages_, Road::refused), counts = ipc_requests_](
                   platform::HttpRequest request, platform::Responder responder) {
            if (request.method == "OPTIONS") {
                ++counts->preflights;
                inner(std::move(request), std::move(responder));
                return;
            }
            ++counts->posts;
            // The page's own request marks itself with a query, which the shell ignores.
            if (request.url.ends_with("?by-hand")) {
                by_hand(std::move(request), std::move(responder));
            } else {
                (request.url.ends_with("is_maximized") ? invoke : refused)(std::move(request),
                                                                           std::move(responder));
            }
        };
    });
    // The bench scheme sits beside the shell's schemes in the same spec handed to the base
    // platform.
    spec.custom_schemes.push_back(std::move(bench));
    // first is taken before creation and the times are set only after a successful one, so a
    // failed first creation leaves the next web view counted as first. If the stat read fails,
    // start_to_navigation stays empty, and a later web view will overwrite both figures.
    const bool first = !start_to_navigation_ms_->has_value();
    auto created = FixedKeyPlatform::create_web_view(host, definition, std::move(spec));
    // The first navigation is the last step of the creation.
    if (created && first) {
        *start_to_navigation_ms_ = ms_since_process_start();
        *loaded_to_navigation_ms_ =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loaded_)
                .count();
    }
    return created;
}

}  // namespace kandrel::bench
