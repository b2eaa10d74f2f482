#pragma once
// Bodies too large for a channel script, kept until the page fetches them.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "src/ipc/page_call.hpp"

namespace kandrel::ipc {

// One per application. Thread-safe: bodies are stored from whichever thread answers and taken
// on the event-loop thread.
class ChannelDataStore {
  public:
    ChannelDataStore() = default;
    ChannelDataStore(const ChannelDataStore&) = delete;
    ChannelDataStore& operator=(const ChannelDataStore&) = delete;

    // Keeps the body under the next data id (0, 1, 2, ... for the whole application) and
    // returns the id. Once the counter has come round, a body still kept under the same id
    // is replaced: the page that never fetched it has long gone.
    std::uint32_t store(ChannelBody body);

    // Removes and returns the body of that id; none when it was never stored or is taken.
    std::optional<ChannelBody> take(std::uint32_t id);

  private:
    std::atomic<std::uint32_t> next_id_{0};
    std::mutex mutex_;
    std::unordered_map<std::uint32_t, ChannelBody> bodies_;
};

}  // namespace kandrel::ipc
