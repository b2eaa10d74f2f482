#pragma once
// What the page-call bridge keeps for one application: the channel data, the page listeners,
// the registry of application schemes and the lock the permission authority is read under.

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "src/ipc/channel_data_store.hpp"
#include "src/ipc/listener_registry.hpp"

namespace kandrel::bridge {

struct BridgeState {
    ipc::ChannelDataStore store;
    ipc::ListenerRegistry listeners;

    // The authority itself never changes after start-up; readers share this lock.
    std::shared_mutex authority_mutex;

    // Names of custom schemes whose "<name>.localhost" pages count as local. Empty in this
    // program: it registers no scheme of its own.
    std::mutex schemes_mutex;
    std::vector<std::string> app_schemes;
};

}  // namespace kandrel::bridge
