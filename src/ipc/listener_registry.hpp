#pragma once
// The host's records of page listeners, per web view.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "src/ipc/event_target.hpp"

namespace kandrel::ipc {

struct ListenerRecord {
    std::string event;
    EventTarget target;
    std::uint32_t event_id = 0;
};

// The event ids of one web view's listeners that hear one emitted event.
struct ListenerMatch {
    std::string web_view_label;
    std::vector<std::uint32_t> event_ids;
};

// One per application. Thread-safe: listeners are recorded on the event-loop thread and events
// may be emitted from any thread.
class ListenerRegistry {
  public:
    ListenerRegistry() = default;
    ListenerRegistry(const ListenerRegistry&) = delete;
    ListenerRegistry& operator=(const ListenerRegistry&) = delete;

    // Records a listener of the web view under the next event id (0, 1, 2, ... for the whole
    // application) and returns the id. The event name is the caller's to check.
    std::uint32_t add(std::string_view web_view_label, std::string event, EventTarget target);

    // Forgets one listener; false when there was none of that id for the web view and event.
    bool remove(std::string_view web_view_label, std::string_view event, std::uint32_t event_id);

    // Forgets every listener of a web view that has gone.
    void remove_web_view(std::string_view web_view_label);

    // For each web view with listeners of `event` that hear `emitted`, in the order the web
    // views first recorded a listener: their event ids in recording order.
    [[nodiscard]] std::vector<ListenerMatch> matching(std::string_view event,
                                                      const EventTarget& emitted) const;

  private:
    struct WebViewListeners {
        std::string label;
        std::vector<ListenerRecord> records;
    };

    std::atomic<std::uint32_t> next_id_{0};
    mutable std::mutex mutex_;
    std::vector<WebViewListeners> web_views_;
};

}  // namespace kandrel::ipc
