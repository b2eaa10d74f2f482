#include "src/ipc/channel_data_store.hpp"

#include <utility>

namespace kandrel::ipc {

std::uint32_t ChannelDataStore::store(ChannelBody body) {
    const std::uint32_t id = next_id_.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard lock(mutex_);
    bodies_.insert_or_assign(id, std::move(body));
    return id;
}

std::optional<ChannelBody> ChannelDataStore::take(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    const auto found = bodies_.find(id);
    if (found == bodies_.end()) {
        return std::nullopt;
    }
    ChannelBody body = std::move(found->second);
    bodies_.erase(found);
    return body;
}

}  // namespace kandrel::ipc
