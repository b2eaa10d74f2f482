/*
 * Keeps listener records grouped by web view label behind one mutex. Vectors keep web views and
 * records in insertion order, which matching reports in. Ids come from one atomic counter for all
 * web views.
 */
#include "src/ipc/listener_registry.hpp"

#include <algorithm>
#include <utility>

namespace kandrel::ipc {

std::uint32_t ListenerRegistry::add(std::string_view web_view_label, std::string event,
                                    EventTarget target) {
    // The id is taken before the lock, so two concurrent adds may store their records in an order
    // other than their ids.
    const std::uint32_t id = next_id_.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard lock(mutex_);
    auto found =
        std::find_if(web_views_.begin(), web_views_.end(),
                     [web_view_label](const auto& w) { return w.label == web_view_label; });
    // A web view gets its entry with its first listener. remove never drops an emptied entry; only
    // remove_web_view does.
    if (found == web_views_.end()) {
        found =
            web_views_.insert(web_views_.end(), WebViewListeners{std::string(web_view_label), {}});
    }
    found->records.push_back(ListenerRecord{std::move(event), std::move(target), id});
    return id;
}

bool ListenerRegistry::remove(std::string_view web_view_label, std::string_view event,
                              std::uint32_t event_id) {
    std::lock_guard lock(mutex_);
    for (auto& web_view : web_views_) {
        if (web_view.label != web_view_label) {
            continue;
        }
        // Stops at the first entry with the label; add reuses a found entry, so each label has at
        // most one.
        return std::erase_if(web_view.records, [&](const ListenerRecord& r) {
                   return r.event == event && r.event_id == event_id;
               }) != 0;
    }
    return false;
}

void ListenerRegistry::remove_web_view(std::string_view web_view_label) {
    std::lock_guard lock(mutex_);
    std::erase_if(web_views_,
                  [web_view_label](const auto& w) { return w.label == web_view_label; });
}

std::vector<ListenerMatch> ListenerRegistry::matching(std::string_view event,
                                                      const EventTarget& emitted) const {
    std::lock_guard lock(mutex_);
    std::vector<ListenerMatch> matches;
    for (const auto& web_view : web_views_) {
        ListenerMatch match{web_view.label, {}};
        for (const auto& record : web_view.records) {
            if (record.event == event && target_admits(record.target, emitted)) {
                match.event_ids.push_back(record.event_id);
            }
        }
        // Web views with no hearing listener are left out, so an empty result means no page hears
        // the event.
        if (!match.event_ids.empty()) {
            matches.push_back(std::move(match));
        }
    }
    return matches;
}

}  // namespace kandrel::ipc
