#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "src/platform/path.hpp"

namespace kandrel::webview {

// A web context's key: its profile folder. Web views without a folder share a key of their own.
using WebContextKey = std::optional<platform::Path>;

// The browser profile that every web view of one profile folder shares.
struct WebContext {
    WebContextKey key;
    // How many web views have joined it.
    std::size_t web_views{0};

    friend bool operator==(const WebContext&, const WebContext&) = default;
};

// What a web view records of the context it joined: the context's key, none in automation mode.
struct WebContextRecord {
    std::optional<WebContextKey> context_key;

    friend bool operator==(const WebContextRecord&, const WebContextRecord&) = default;
};

// The web-view layer's web contexts, one per profile folder, for the life of the process.
//
// Threading: any thread; one lock is held while the table is searched and extended.
class WebContextTable {
  public:
    WebContextTable() = default;
    WebContextTable(const WebContextTable&) = delete;
    WebContextTable& operator=(const WebContextTable&) = delete;

    // A new web view of `folder` joins that folder's context, which is added when the table has
    // none yet. Returns what the web view records of it.
    [[nodiscard]] WebContextRecord join(const WebContextKey& folder, bool automation);

    [[nodiscard]] std::optional<WebContext> find(const WebContextKey& key) const;
    // In the order they were added.
    [[nodiscard]] std::vector<WebContext> contexts() const;

  private:
    mutable std::mutex mutex_;
    // A process has a handful of profile folders at most.
    std::vector<WebContext> contexts_;
};

}  // namespace kandrel::webview
