#pragma once
// Scope values of grants and the caches of typed scope objects made from them. Nothing in the
// built-in grants names a scope, so all of these stay empty; they keep the shape that commands
// reading scopes would use.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace kandrel::permissions {

// The values a scope allows and denies, as given.
struct CommandScope {
    std::vector<nlohmann::json> allow;
    std::vector<nlohmann::json> deny;
};

// Identifies the type of a scope object made from scope values.
using ScopeTypeKey = std::array<std::uint8_t, 16>;

// A lock-guarded table of scope objects by type key; each object is made once and then shared.
class ScopeObjectCache {
  public:
    ScopeObjectCache() = default;
    // Moving is for construction and hand-over only, never while other threads use either cache.
    ScopeObjectCache(ScopeObjectCache&& other) noexcept : objects_(other.take()) {}
    ScopeObjectCache& operator=(ScopeObjectCache&& other) noexcept {
        if (this != &other) {
            auto taken = other.take();
            const std::lock_guard lock(mutex_);
            objects_ = std::move(taken);
        }
        return *this;
    }
    ScopeObjectCache(const ScopeObjectCache&) = delete;
    ScopeObjectCache& operator=(const ScopeObjectCache&) = delete;
    ~ScopeObjectCache() = default;

    // The object stored under `key`, made by `make()` (a std::shared_ptr<const void>) if absent.
    template <typename Make>
    std::shared_ptr<const void> get_or_make(const ScopeTypeKey& key, Make&& make) {
        const std::lock_guard lock(mutex_);
        auto found = objects_.find(key);
        if (found == objects_.end()) {
            found = objects_.emplace(key, std::forward<Make>(make)()).first;
        }
        return found->second;
    }

    [[nodiscard]] bool empty() const {
        const std::lock_guard lock(mutex_);
        return objects_.empty();
    }

  private:
    std::map<ScopeTypeKey, std::shared_ptr<const void>> take() noexcept {
        const std::lock_guard lock(mutex_);
        return std::exchange(objects_, {});
    }

    mutable std::mutex mutex_;
    std::map<ScopeTypeKey, std::shared_ptr<const void>> objects_;
};

}  // namespace kandrel::permissions
