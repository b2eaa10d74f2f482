/*
 * Times one open call at a time and sums its stages by road. arrived opens a call and resets its
 * stamps, each later hook records only the first time its point is reached, and reply_written
 * closes the call and folds its intervals into that road's sums. One mutex guards all state, so
 * the hooks may come from any thread, and totals reads the sums out as JSON.
 */
#include "bench/page_road/road_stages.hpp"

#include <time.h>

#include <string>

namespace kandrel::bench {
namespace {

// CPU time used so far by all threads of this process, in microseconds, read from the POSIX
// process clock.
double process_cpu_us() {
    timespec used{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1e6 + static_cast<double>(used.tv_nsec) / 1e3;
}

}  // namespace

void RoadStages::arrived(Road road) {
    std::lock_guard lock{mutex_};
    // Opening a call clears every taken flag, so stamps left by an earlier call that never closed
    // cannot leak into this one.
    open_ = true;
    road_ = road;
    for (bool& taken : taken_) {
        taken = false;
    }
    cpu_at_arrival_us_ = process_cpu_us();
    stamps_[arrival] = Clock::now();
    taken_[arrival] = true;
}

void RoadStages::stamp(Stamp which) {
    // The time is read before the lock is taken, so waiting on the mutex is not counted in the
    // stage.
    const Clock::time_point now = Clock::now();
    std::lock_guard lock{mutex_};
    // Only the first post of a call is its query; later ones are not on the road.
    if (open_ && !taken_[which]) {
        stamps_[which] = now;
        taken_[which] = true;
    }
}

void RoadStages::handler_returned() {
    stamp(handler_return);
}
void RoadStages::posted_from_elsewhere() {
    stamp(posted);
}
void RoadStages::post_started() {
    std::lock_guard lock{mutex_};
    // A start counts only after a post from another thread was stamped, so a loop task run without
    // such a post leaves started untaken.
    if (open_ && taken_[posted] && !taken_[started]) {
        stamps_[started] = Clock::now();
        taken_[started] = true;
    }
}
void RoadStages::responder_called() {
    stamp(responder);
}

void RoadStages::reply_written() {
    const Clock::time_point now = Clock::now();
    const double cpu_now_us = process_cpu_us();
    std::lock_guard lock{mutex_};
    // A call closes only once the responder was stamped; a write with no open call, or one before
    // the responder, is ignored.
    if (!open_ || !taken_[responder]) {
        return;
    }
    open_ = false;
    stamps_[written] = now;
    const auto us = [this](Stamp from, Stamp to) {
        return std::chrono::duration<double, std::micro>(stamps_[to] - stamps_[from]).count();
    };
    // The road set by arrived picks which sums the call adds to.
    Sums& sums = sums_[static_cast<std::size_t>(road_)];
    ++sums.calls;
    sums.host_us += us(arrival, written);
    sums.write_us += us(responder, written);
    sums.cpu_us += cpu_now_us - cpu_at_arrival_us_;
    // A reply made inside the handler (a refusal, the bare POST) has no later stages.
    if (!taken_[handler_return] || stamps_[responder] < stamps_[handler_return]) {
        sums.handler_us += us(arrival, responder);
        return;
    }
    sums.handler_us += us(arrival, handler_return);
    // Without both post stamps, the whole gap from handler return to responder goes to
    // to_worker_us, and the loop stages get nothing from this call.
    if (taken_[posted] && taken_[started]) {
        sums.to_worker_us += us(handler_return, posted);
        sums.to_loop_us += us(posted, started);
        sums.on_loop_us += us(started, responder);
    } else {
        sums.to_worker_us += us(handler_return, responder);
    }
}

json::Value RoadStages::sums_json(const Sums& sums) {
    return json::Value{{"calls", sums.calls},           {"host_us", sums.host_us},
                       {"handler_us", sums.handler_us}, {"to_worker_us", sums.to_worker_us},
                       {"to_loop_us", sums.to_loop_us}, {"on_loop_us", sums.on_loop_us},
                       {"write_us", sums.write_us},     {"cpu_us", sums.cpu_us}};
}

json::Value RoadStages::totals() const {
    std::lock_guard lock{mutex_};
    json::Value totals = json::Value::object();
    for (std::size_t road = 0; road < road_count; ++road) {
        // Keys are the road names, which is where add_stages looks for each road's sums.
        totals[std::string{road_names[road]}] = sums_json(sums_[road]);
    }
    return totals;
}

}  // namespace kandrel::bench
