/*
 * Turns one page run into named per-call figures. read_figures first rejects a run that did not
 * finish or that has a failed case, then reads the page's "roads", "facts", "before" and "after"
 * notes as JSON objects. Every field is read through number, which returns an error text when the
 * note or the field is missing or not numeric, so the first gap ends the read. Road timings are
 * divided by the page's call count. add_stages takes the difference of the host's stage sums
 * between the "before" and "after" notes and divides it by the calls timed in between.
 */
#include "bench/page_road/figures.hpp"

namespace kandrel::bench {
namespace {

// Reads one numeric field of a note. A null or non-object note, or a missing or non-number field,
// gives an error text that names the field, so callers can chain reads and report the first gap.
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

// The per-call mean of each stage of one road between the "before" and "after" notes.
std::expected<void, std::string> add_stages(Figures& figures, const json::Value* before,
                                            const json::Value* after, const char* road) {
    // Walks facts, then "stages", then the road, and yields null at any missing or mistyped level;
    // number then turns that null into an error instead of dereferencing it.
    const auto stages_of = [road](const json::Value* facts) -> const json::Value* {
        if (facts == nullptr || !facts->is_object()) {
            return nullptr;
        }
        const auto stages = facts->find("stages");
        if (stages == facts->end() || !stages->is_object()) {
            return nullptr;
        }
        const auto found = stages->find(road);
        return found == stages->end() ? nullptr : &*found;
    };
    const json::Value* from = stages_of(before);
    const json::Value* to = stages_of(after);
    const auto calls_before = number(from, "calls");
    const auto calls_after = number(to, "calls");
    if (!calls_before || !calls_after) {
        return std::unexpected(std::string{"no stage figures of the road "} + road);
    }
    // The host's sums count from process start, so the calls are differenced: 500 before and 1500
    // after leave 1000 calls timed between the notes.
    const double calls = *calls_after - *calls_before;
    // Zero or fewer calls would divide by zero or give negative means, so the road is reported as
    // untimed.
    if (calls <= 0) {
        return std::unexpected(std::string{"the host timed no call of the road "} + road);
    }
    for (const char* stage : {"host_us", "handler_us", "to_worker_us", "to_loop_us", "on_loop_us",
                              "write_us", "cpu_us"}) {
        const auto first = number(from, stage);
        const auto last = number(to, stage);
        if (!first || !last) {
            // Reports the first missing end: the before side's error when that read failed,
            // otherwise the after side's.
            return std::unexpected(first ? last.error() : first.error());
        }
        // Each figure is the stage's summed microseconds gained between the notes, divided by
        // those calls; host_us going from 2000 to 14000 over 1000 calls gives stage_<road>_host_us
        // of 12.
        figures.emplace_back(std::string{"stage_"} + road + "_" + stage, (*last - *first) / calls);
    }
    return {};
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
    const json::Value* before = run.note("before");
    const json::Value* after = run.note("after");
    const auto calls = number(roads, "calls");
    const auto rss = number(facts, "rss_kib");
    const auto start = number(facts, "start_to_navigation_ms");
    const auto loaded = number(facts, "loaded_to_navigation_ms");
    const auto posts = number(after, "ipc_posts");
    const auto preflights = number(after, "ipc_preflights");
    const auto cpu_before = number(before, "cpu_ms");
    const auto cpu_after = number(after, "cpu_ms");
    // Checks the eight reads in this order and returns the first error, so only complete notes
    // reach the divisions below.
    for (const auto* figure :
         {&calls, &rss, &start, &loaded, &posts, &preflights, &cpu_before, &cpu_after}) {
        if (!*figure) {
            return std::unexpected(figure->error());
        }
    }
    // The call count divides every road figure below, so it must be positive.
    if (*calls <= 0) {
        return std::unexpected("the page timed no call");
    }
    // The whole call and its synchronous part, per road, in µs a call.
    double whole_us[road_count]{};
    double sync_us[road_count]{};
    for (std::size_t road = 0; road < road_count; ++road) {
        const std::string name{road_names[road]};
        const auto ms = number(roads, (name + "_ms").c_str());
        const auto sync_ms = number(roads, (name + "_sync_ms").c_str());
        if (!ms || !sync_ms) {
            return std::unexpected(ms ? sync_ms.error() : ms.error());
        }
        // The page reports totals in milliseconds; multiplying by 1000 and dividing by calls gives
        // microseconds a call, so 40 ms over 1000 calls is 40 µs.
        whole_us[road] = *ms * 1000 / *calls;
        sync_us[road] = *sync_ms * 1000 / *calls;
    }
    const auto whole = [&whole_us](Road road) { return whole_us[static_cast<std::size_t>(road)]; };
    // The bare road is the divisor of all three ratios, so a zero or negative bare time stops the
    // read.
    if (whole(Road::bare) <= 0) {
        return std::unexpected("the page timed no bare call");
    }
    // Each ratio divides a road's per-call whole time by the bare POST's; 90 µs for invoke over 30
    // µs for bare gives road_ratio 3.
    Figures figures{{"invoke_us", whole(Road::invoke)},
                    {"invoke_by_hand_us", whole(Road::invoke_by_hand)},
                    {"bare_fetch_us", whole(Road::bare)},
                    {"refused_us", whole(Road::refused)},
                    {"shaped_fetch_us", whole(Road::shaped)},
                    {"shaped_request_fetch_us", whole(Road::shaped_request)},
                    {"shaped_reply_fetch_us", whole(Road::shaped_reply)},
                    {"reply_headers_fetch_us", whole(Road::reply_headers)},
                    {"reply_body_fetch_us", whole(Road::reply_body)},
                    {"road_ratio", whole(Road::invoke) / whole(Road::bare)},
                    {"road_ratio_by_hand", whole(Road::invoke_by_hand) / whole(Road::bare)},
                    {"road_ratio_shaped", whole(Road::shaped) / whole(Road::bare)}};
    for (std::size_t road = 0; road < road_count; ++road) {
        figures.emplace_back("page_sync_" + std::string{road_names[road]} + "_us", sync_us[road]);
    }
    // The CPU figure takes the host's CPU milliseconds between the notes, multiplies by 1000 and
    // divides by every road's timed calls plus one; 900 ms over 9 roads of 1000 calls gives 900000
    // / 9001, just under 100 µs.
    figures.insert(figures.end(), {{"rss_kib", *rss},
                                   {"start_to_navigation_ms", *start},
                                   {"loaded_to_navigation_ms", *loaded},
                                   {"ipc_posts", *posts},
                                   {"ipc_preflights", *preflights},
                                   // Every road's timed calls share the host's CPU time.
                                   {"host_cpu_us_per_call", (*cpu_after - *cpu_before) * 1000 /
                                                                (road_count * *calls + 1)}});
    // Stage figures come last, one road at a time in road_names order; a road without stage sums
    // fails the whole read.
    for (const std::string_view road : road_names) {
        if (auto added = add_stages(figures, before, after, std::string{road}.c_str()); !added) {
            return std::unexpected(added.error());
        }
    }
    return figures;
}

}  // namespace kandrel::bench
