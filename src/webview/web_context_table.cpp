/*
 * Keeps a process-wide list of web contexts keyed by profile folder and counts the web views in
 * each under one mutex. Lookups return copies, so callers hold no lock afterwards.
 */
#include "src/webview/web_context_table.hpp"

#include <algorithm>

namespace kandrel::webview {

WebContextRecord WebContextTable::join(const WebContextKey& folder, bool automation) {
    {
        // The lock covers only the search and update; the record is built after it is released.
        std::lock_guard lock{mutex_};
        auto found =
            std::find_if(contexts_.begin(), contexts_.end(),
                         [&folder](const WebContext& context) { return context.key == folder; });
        // The no-folder key (nullopt) is a key like any other and gets a single shared entry.
        if (found == contexts_.end()) {
            contexts_.push_back(WebContext{folder, 1});
        } else {
            ++found->web_views;
        }
    }
    // The context is counted even in automation mode; only what the web view records is left
    // empty.
    if (automation) {
        return WebContextRecord{};
    }
    return WebContextRecord{folder};
}

std::optional<WebContext> WebContextTable::find(const WebContextKey& key) const {
    std::lock_guard lock{mutex_};
    auto found = std::find_if(contexts_.begin(), contexts_.end(),
                              [&key](const WebContext& context) { return context.key == key; });
    if (found == contexts_.end()) {
        return std::nullopt;
    }
    return *found;
}

std::vector<WebContext> WebContextTable::contexts() const {
    std::lock_guard lock{mutex_};
    // A copy taken under the lock, so later joins do not change it.
    return contexts_;
}

}  // namespace kandrel::webview
