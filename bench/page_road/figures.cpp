#include "bench/page_road/figures.hpp"

namespace kandrel::bench {
namespace {

std::expected<double, std::string> number(const json::Value* object, const char* name) {
    if (object == nullptr || !object->is_object()) {
        return std::unexpected(std::string{"no note holding "} + name);
    }
    const auto found = object->find(name);
    if (found == object->end() || !found->is_number()) {
        return std::unexpected(std::string{"the note has no number "} + name);
    }
    return found->get<double>();
}

}  // namespace

std::expected<Figures, std::string> read_figures(const chromium::testing::PageRun& run) {
    if (!run.finished) {
        return std::unexpected("the page did not finish (" + run.ended + ")");
    }
    for (const chromium::testing::PageCase& entry : run.cases) {
        if (!entry.passed) {
            return std::unexpected("\"" + entry.name + "\" failed: " + entry.detail);
        }
    }
    const json::Value* roads = run.note("roads");
    const json::Value* facts = run.note("facts");
    const auto calls = number(roads, "calls");
    const auto invoke_ms = number(roads, "invoke_ms");
    const auto bare_ms = number(roads, "bare_ms");
    const auto rss = number(facts, "rss_kib");
    const auto start = number(facts, "start_to_navigation_ms");
    const auto loaded = number(facts, "loaded_to_navigation_ms");
    const json::Value* after = run.note("after");
    const auto posts = number(after, "ipc_posts");
    const auto preflights = number(after, "ipc_preflights");
    const auto cpu_before = number(facts, "cpu_ms");
    const auto cpu_after = number(after, "cpu_ms");
    for (const auto* figure : {&calls, &invoke_ms, &bare_ms, &rss, &start, &loaded, &posts,
                               &preflights, &cpu_before, &cpu_after}) {
        if (!*figure) {
            return std::unexpected(figure->error());
        }
    }
    if (*calls <= 0 || *bare_ms <= 0) {
        return std::unexpected("the page timed no call");
    }
    return Figures{
        {"invoke_us", *invoke_ms * 1000 / *calls},
        {"bare_fetch_us", *bare_ms * 1000 / *calls},
        {"road_ratio", *invoke_ms / *bare_ms},
        {"rss_kib", *rss},
        {"start_to_navigation_ms", *start},
        {"loaded_to_navigation_ms", *loaded},
        {"ipc_posts", *posts},
        {"ipc_preflights", *preflights},
        // Both roads' calls, warm-up included, share the host's CPU time.
        {"host_cpu_us_per_call", (*cpu_after - *cpu_before) * 1000 / (2 * (*calls + 50) + 1)}};
}

}  // namespace kandrel::bench
