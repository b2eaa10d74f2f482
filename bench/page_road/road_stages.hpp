#pragma once
// Where the host's time of each benchmark call goes: stamps taken at the points of the road that
// the benchmark platform sees (the scheme handler, posts to the event loop and their runs, the
// responder), summed by road and stage. The page makes one call at a time, so one call's stamps
// are open at a time.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "support/json/value.hpp"

namespace kandrel::bench {

// invoke: plugin:window|is_maximized; invoke_by_hand: the same request of the shell's scheme
// made by the benchmark page itself with the run's key, no page script on the way; refused: a
// command the grants refuse, answered on the event-loop thread; bare: the benchmark scheme's
// empty POST; shaped: a POST of the benchmark scheme with the request and the reply of an invoke
// (headers, JSON), answered by the benchmark platform at once; shaped_request and shaped_reply:
// an invoke's request with the bare reply, and the bare request with an invoke's reply;
// reply_headers and reply_body: the bare call with only the reply's headers, or only its body.
enum class Road : std::uint8_t {
    invoke,
    invoke_by_hand,
    refused,
    bare,
    shaped,
    shaped_request,
    shaped_reply,
    reply_headers,
    reply_body
};
inline constexpr std::size_t road_count = 9;
// The roads' names in the host's figures, in the order of Road.
inline constexpr std::array<std::string_view, road_count> road_names{
    "invoke",         "invoke_by_hand", "refused",       "bare",      "shaped",
    "shaped_request", "shaped_reply",   "reply_headers", "reply_body"};

// Every member: any thread.
class RoadStages {
  public:
    // Event-loop thread: a request of `road` reaches its scheme handler, and the handler returns.
    void arrived(Road road);
    void handler_returned();
    // A task is posted to the event loop from another thread, starts and ends there.
    void posted_from_elsewhere();
    void post_started();
    // The responder is called, and returns once the reply is written to the browser's pipe;
    // that closes the call.
    void responder_called();
    void reply_written();

    // Per road: "calls" and the summed microseconds of every stage, as the benchmark page reads
    // them from the host's figures.
    [[nodiscard]] json::Value totals() const;

  private:
    using Clock = std::chrono::steady_clock;
    enum Stamp : std::uint8_t {
        arrival,
        handler_return,
        posted,
        started,
        responder,
        written,
        stamp_count
    };
    struct Sums {
        std::uint64_t calls{0};
        double host_us{0};       // arrival to written
        double handler_us{0};    // arrival to handler_return: parse, check, hand-over
        double to_worker_us{0};  // handler_return to posted: the worker's wake and start
        double to_loop_us{0};    // posted to started: the event loop's wake
        // started to responder: the query on the event loop, the waiting worker's wake, the reply
        double on_loop_us{0};
        double write_us{0};  // responder to written: the reply onto the pipe
        double cpu_us{0};    // the process's CPU time from arrival to written
    };

    void stamp(Stamp which);
    static json::Value sums_json(const Sums& sums);

    mutable std::mutex mutex_;
    bool open_{false};
    Road road_{Road::bare};
    Clock::time_point stamps_[stamp_count]{};
    bool taken_[stamp_count]{};
    double cpu_at_arrival_us_{0};
    Sums sums_[road_count]{};
};

}  // namespace kandrel::bench
