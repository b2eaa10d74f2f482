#include "bench/page_road/bench_platform.hpp"

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "src/platform/chromium/json_members.hpp"

namespace kandrel::bench {
namespace {

// Resident memory of this process in KiB, from /proc/self/status; 0 when unreadable.
long resident_kib() {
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

json::Value optional_number(const std::optional<double>& value) {
    return value ? json::Value(*value) : json::Value(nullptr);
}

}  // namespace

platform::PlatformResult<std::unique_ptr<platform::WebView>> BenchPlatform::create_web_view(
    platform::Window& host, const window::WindowDefinition& definition,
    platform::WebViewSpec spec) {
    platform::CustomScheme bench{
        .name = "bench",
        .handler = [start = start_to_navigation_ms_, loaded = loaded_to_navigation_ms_,
                    counts = ipc_requests_](platform::HttpRequest request,
                                            platform::Responder responder) {
            platform::HttpResponse response{200, {{"Access-Control-Allow-Origin", "*"}}, {}};
            if (request.url.ends_with("/facts")) {
                const json::Value facts{{"rss_kib", resident_kib()},
                                        {"start_to_navigation_ms", optional_number(*start)},
                                        {"loaded_to_navigation_ms", optional_number(*loaded)},
                                        {"cpu_ms", cpu_ms()},
                                        {"ipc_posts", counts->posts},
                                        {"ipc_preflights", counts->preflights}};
                const std::string text = facts.dump();
                response.headers.push_back({"Content-Type", "application/json"});
                response.body.assign(text.begin(), text.end());
            }
            responder(std::move(response));
        }};
    // The shell's own scheme, with its requests counted: a preflight per call would double the
    // road, so the figures show how many the browser sent.
    for (platform::CustomScheme& scheme : spec.custom_schemes) {
        if (scheme.name == "ipc" && scheme.handler) {
            scheme.handler = [inner = std::move(scheme.handler), counts = ipc_requests_](
                                 platform::HttpRequest request, platform::Responder responder) {
                ++(request.method == "OPTIONS" ? counts->preflights : counts->posts);
                inner(std::move(request), std::move(responder));
            };
        }
    }
    spec.custom_schemes.push_back(std::move(bench));
    const bool first = !start_to_navigation_ms_->has_value();
    auto created = inner_.create_web_view(host, definition, std::move(spec));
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
